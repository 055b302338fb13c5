// utf_x86_shuffle.h -- the kernels of utf_x86.cpp written once for every x86 instruction set:
// utf_x86.cpp includes this file once per set, each time inside a namespace of its own, after
// defining VY_KERNEL (the functions' attributes), the vector type V with its operations, and
// VY_UTF_SHUFFLE (1 when the set has byte shuffles, which decoding, encoding and the table
// check of UTF-8 need). No include guard, on purpose.
//
// Measuring (the size query) walks the text in chunks of 64 bytes loaded at addresses that are
// multiples of 64, so that no load crosses into a page the text does not reach: bytes before
// the text and after its terminator are read, masked to 0 and never used. Each chunk is
// searched for the terminator and counted in the same loads. Decoding and encoding are given
// the length and read nothing outside the text and its terminator.

constexpr size_t kLanes = sizeof(V);       // bytes in a vector
constexpr size_t kPerChunk = 64 / kLanes;  // vectors in a chunk of 64 bytes
constexpr size_t kUnitLanes = kLanes / 2;  // UTF-16 units in a vector

VY_HELPER void LoadChunk(const void *p, V *x) {
  for (size_t k = 0; k < kPerChunk; ++k) x[k] = LoadA(static_cast<const char *>(p) + k * kLanes);
}

VY_HELPER void LoadChunkU(const void *p, V *x) {
  for (size_t k = 0; k < kPerChunk; ++k) x[k] = LoadU(static_cast<const char *>(p) + k * kLanes);
}

VY_HELPER V ChunkOr(const V *x) {
  V all = x[0];
  for (size_t k = 1; k < kPerChunk; ++k) all = Or(all, x[k]);
  return all;
}

VY_HELPER V ChunkMin8(const V *x) {
  V all = x[0];
  for (size_t k = 1; k < kPerChunk; ++k) all = Min8u(all, x[k]);
  return all;
}

// Bit i of the result is the top bit of byte i of the chunk of masks m.
VY_HELPER uint64_t ChunkBits(const V *m) {
  uint64_t bits = 0;
  for (size_t k = 0; k < kPerChunk; ++k)
    bits |= static_cast<uint64_t>(MoveMask(m[k])) << (k * kLanes);
  return bits;
}

// Sets the bytes of the chunk outside [lo, hi) to 0.
VY_HELPER void KeepRange(V *x, unsigned lo, unsigned hi) {
  for (size_t k = 0; k < kPerChunk; ++k) {
    const V from = LoadU(kByteWindow + 64 - lo + k * kLanes);  // 0xFF at positions >= lo
    const V to = LoadU(kByteWindow + 128 - hi + k * kLanes);   // 0xFF at positions < hi
    x[k] = And(x[k], And(from, to));
  }
}

VY_HELPER uint64_t RangeBits(unsigned lo, unsigned hi) {
  const uint64_t below_hi = hi >= 64 ? ~uint64_t{0} : (uint64_t{1} << hi) - 1;
  return below_hi & (~uint64_t{0} << lo);
}

// ================================================================== UTF-16 -> UTF-8 size

// Per unit, as -1 for each that holds: below 0x80, below 0x800, and twice for a low surrogate
// that follows a high one. A text of n units takes 3n bytes less these.
VY_HELPER V Utf16Savings(V u, V before) {
  const V ascii = Eq16(And(u, Splat16(0xFF80)), Zero());
  const V narrow = Eq16(And(u, Splat16(0xF800)), Zero());
  const V pair = And(Eq16(And(u, Splat16(0xFC00)), Splat16(0xDC00)),
                     Eq16(And(before, Splat16(0xFC00)), Splat16(0xD800)));
  return Add16(Add16(ascii, narrow), Add16(pair, pair));
}

VY_KERNEL VY_WHOLE_CHUNKS size_t Utf16Measure(const VYWChar *s, size_t *length) {
  if ((reinterpret_cast<uintptr_t>(s) & 1) != 0)
    return kReferenceUtfKernels.utf16_measure(s, length);
  const VYWChar *a =
      reinterpret_cast<const VYWChar *>(reinterpret_cast<uintptr_t>(s) & ~uintptr_t{63});
  unsigned lo = static_cast<unsigned>(s - a) * 2;  // in bytes
  size_t bytes = 0;
  V savings = Zero();  // lanes reach -4 per vector of a chunk
  unsigned chunks = 0;
  V last = Zero();
  for (;;) {
    V x[kPerChunk];
    LoadChunk(a, x);
    V zero[kPerChunk];
    for (size_t k = 0; k < kPerChunk; ++k) zero[k] = Eq16(x[k], Zero());
    const bool terminated = !IsZero(ChunkOr(zero));
    if (lo == 0 && !terminated) {
      if (IsZero(And(ChunkOr(x), Splat16(0xFF80)))) {
        bytes += 32;
        last = x[kPerChunk - 1];
      } else {
        for (size_t k = 0; k < kPerChunk; ++k) {
          savings = Add16(savings, Utf16Savings(x[k], PrevUnit(x[k], last)));
          last = x[k];
        }
        bytes += 96;
      }
      a += 32;
      if (++chunks == 1024) {
        bytes -= static_cast<size_t>(-SumLanes16(savings));
        savings = Zero();
        chunks = 0;
      }
      continue;
    }
    // The chunk where the text starts or ends: units outside it count nothing.
    const uint64_t ends = ChunkBits(zero) & RangeBits(lo, 64);
    const unsigned hi = ends != 0 ? static_cast<unsigned>(__builtin_ctzll(ends)) : 64;
    KeepRange(x, lo, hi);
    if (lo != 0) last = Zero();
    for (size_t k = 0; k < kPerChunk; ++k) {
      const V in = And(LoadU(kByteWindow + 64 - lo + k * kLanes),
                       LoadU(kByteWindow + 128 - hi + k * kLanes));
      savings = Add16(savings, And(in, Utf16Savings(x[k], PrevUnit(x[k], last))));
      last = x[k];
    }
    bytes += 3 * ((hi - lo) / 2);
    if (hi < 64) {
      *length = static_cast<size_t>(a - s) + hi / 2;
      return bytes - static_cast<size_t>(-SumLanes16(savings));
    }
    lo = 0;
    a += 32;
  }
}

VY_KERNEL VY_WHOLE_CHUNKS size_t Utf16Length(const VYWChar *s) {
  if ((reinterpret_cast<uintptr_t>(s) & 1) != 0) return kReferenceUtfKernels.utf16_length(s);
  const VYWChar *a =
      reinterpret_cast<const VYWChar *>(reinterpret_cast<uintptr_t>(s) & ~uintptr_t{63});
  uint64_t skip = RangeBits(static_cast<unsigned>(s - a) * 2, 64);
  for (;;) {
    V x[kPerChunk];
    LoadChunk(a, x);
    V zero[kPerChunk];
    for (size_t k = 0; k < kPerChunk; ++k) zero[k] = Eq16(x[k], Zero());
    if (!IsZero(ChunkOr(zero))) {
      const uint64_t ends = ChunkBits(zero) & skip;
      if (ends != 0)
        return static_cast<size_t>(a - s) + static_cast<size_t>(__builtin_ctzll(ends)) / 2;
    }
    skip = ~uint64_t{0};
    a += 32;
  }
}

#if VY_UTF_SHUFFLE

// ================================================================== UTF-8 check by tables
//
// Each byte is checked against the one, two and three bytes before it: three table lookups by
// nibble (the high and low nibble of the byte before, the high nibble of the byte itself) give
// a set of error classes each, and an error remains when all three agree. Continuation bytes
// in third and fourth place are checked apart, by the lead two and three bytes back.

struct CheckState {
  V last;  // the last vector checked
};

VY_HELPER void ResetCheck(CheckState *state) { state->last = Zero(); }

// Whether the last vector checked ends inside a character.
VY_HELPER bool CheckPending(const CheckState &state) {
  return !IsZero(SubSat8u(state.last, LoadTail(kIncompleteLimits)));
}

VY_HELPER void SkipAsciiChunk(const V *x, CheckState *state) { state->last = x[kPerChunk - 1]; }

VY_HELPER V CheckVector(V in, V before) {
  const V p1 = Prev1(in, before);
  const V nibbles = Splat8(0x0F);
  const V high1 = Lookup16(Table16(kByte1High), And(Srl16(p1, 4), nibbles));
  const V low1 = Lookup16(Table16(kByte1Low), And(p1, nibbles));
  const V high2 = Lookup16(Table16(kByte2High), And(Srl16(in, 4), nibbles));
  const V special = And(And(high1, low1), high2);
  const V third = SubSat8u(Prev2(in, before), Splat8(0xE0 - 1));
  const V fourth = SubSat8u(Prev3(in, before), Splat8(0xF0 - 1));
  const V must_continue = And(Gt8(Or(third, fourth), Zero()), Splat8(0x80));
  return Xor(special, must_continue);
}

// Checks a chunk after the state's last vector; true when no byte is ill-formed so far (a
// character may continue into the next chunk).
VY_HELPER bool CheckChunk(const V *x, CheckState *state) {
  V errors = Zero();
  V before = state->last;
  for (size_t k = 0; k < kPerChunk; ++k) {
    errors = Or(errors, CheckVector(x[k], before));
    before = x[k];
  }
  state->last = before;
  return IsZero(errors);
}

#endif  // VY_UTF_SHUFFLE

// ================================================================== UTF-8 -> UTF-16 size

// The UTF-16 units of the bytes of a chunk that passed the check, as -1 per unit: one for every
// byte that is not a continuation byte, one more for every lead of 4 bytes.
VY_HELPER V Utf8Units(V x) {
  const V starts = Gt8(x, Splat8(-65));            // 00..7F, C0..FF
  const V fours = Eq8(Max8u(x, Splat8(0xF0)), x);  // F0..FF
  return Add8(starts, fours);
}

VY_KERNEL VY_WHOLE_CHUNKS size_t Utf8Measure(const unsigned char *s, size_t *length) {
  const unsigned char *a =
      reinterpret_cast<const unsigned char *>(reinterpret_cast<uintptr_t>(s) & ~uintptr_t{63});
  const unsigned char *begin = s;  // where the current run of checked chunks began
  unsigned lo = static_cast<unsigned>(s - a);
  size_t units = 0;
  V counts = Zero();  // byte lanes: at most 2 per vector of a chunk, emptied before they wrap
  unsigned chunks = 0;
  CheckState state;
  ResetCheck(&state);
  for (;;) {
    V x[kPerChunk];
    LoadChunk(a, x);
    const bool terminated = !IsZero(Eq8(ChunkMin8(x), Zero()));
    unsigned hi = 64;
    if (lo == 0 && !terminated) {
      if (IsZero(And(ChunkOr(x), Splat8(0x80))) && !CheckPending(state)) {
        units += 64;
        SkipAsciiChunk(x, &state);
        a += 64;
        continue;
      }
      if (CheckChunk(x, &state)) {
        for (size_t k = 0; k < kPerChunk; ++k) counts = Sub8(counts, Utf8Units(x[k]));
        if (++chunks == 255 / (2 * kPerChunk)) {
          units += SumBytes(counts);
          counts = Zero();
          chunks = 0;
        }
        a += 64;
        continue;
      }
    } else {
      // Where the text starts (or the check starts again) and where it ends, the bytes outside
      // it are 0 for the check and count nothing.
      V zero[kPerChunk];
      for (size_t k = 0; k < kPerChunk; ++k) zero[k] = Eq8(x[k], Zero());
      const uint64_t ends = ChunkBits(zero) & RangeBits(lo, 64);
      if (ends != 0) hi = static_cast<unsigned>(__builtin_ctzll(ends));
      KeepRange(x, lo, hi);
      if (lo != 0) ResetCheck(&state);
      if (CheckChunk(x, &state)) {
        const uint64_t in = RangeBits(lo, hi);
        V starts[kPerChunk], fours[kPerChunk];
        for (size_t k = 0; k < kPerChunk; ++k) {
          starts[k] = Gt8(x[k], Splat8(-65));
          fours[k] = Eq8(Max8u(x[k], Splat8(0xF0)), x[k]);
        }
        units += static_cast<size_t>(Popcount64(ChunkBits(starts) & in)) +
                 static_cast<size_t>(Popcount64(ChunkBits(fours) & in));
        if (hi < 64) {
          *length = static_cast<size_t>(a - s) + hi;
          return units + SumBytes(counts);
        }
        lo = 0;
        a += 64;
        continue;
      }
    }
    // The chunk fails the check: the reference counts from the start of the last character
    // counted before it to a point after the chunk that no ill-formed subpart crosses, and the
    // chunks start again from there.
    const unsigned char *from = a + lo;
    if (lo == 0) {
      for (size_t back = 1; back <= 4 && back <= static_cast<size_t>(a - begin); ++back) {
        const unsigned byte = a[-static_cast<ptrdiff_t>(back)];
        if ((byte & 0xC0u) != 0x80u) {
          from = a - back;
          units -= 1 + (byte >= 0xF0u);
          break;
        }
      }
    }
    const unsigned char *to = a + hi;
    if (hi == 64) {
      // Up to 3 more continuation bytes; the terminator, which is none, stops the walk.
      for (int more = 0; more < 3 && (*to & 0xC0u) == 0x80u; ++more) ++to;
    }
    units += DecodeUtf8Reference(from, static_cast<size_t>(to - from), nullptr, 0);
    if (hi < 64) {
      *length = static_cast<size_t>(to - s);
      return units + SumBytes(counts);
    }
    begin = to;
    a = reinterpret_cast<const unsigned char *>(reinterpret_cast<uintptr_t>(to) & ~uintptr_t{63});
    lo = static_cast<unsigned>(to - a);
    ResetCheck(&state);
  }
}

#if VY_UTF_SHUFFLE

// ================================================================== UTF-8 -> UTF-16 decode

// Per byte, the bits that carry the character's value.
VY_HELPER __m128i Payload(__m128i in) {
  const __m128i high = _mm_and_si128(_mm_srli_epi16(in, 4), _mm_set1_epi8(0x0F));
  return _mm_and_si128(
      in, _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i *>(kPayloadMask)), high));
}

// Decodes the characters that begin at s and end among its first 12 bytes (16 when they are
// all ASCII or all of 2 bytes); bit i of `ends` is set when byte i ends a character. Stores 16
// or 32 bytes at d; returns the bytes consumed and the units made in *units.
VY_HELPER size_t DecodeStep(const unsigned char *s, uint64_t ends, VYWChar *d, size_t *units) {
  const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
  const unsigned window = static_cast<unsigned>(ends) & 0xFFFFu;
  if (window == 0xFFFFu) {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_unpacklo_epi8(in, _mm_setzero_si128()));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 8),
                     _mm_unpackhi_epi8(in, _mm_setzero_si128()));
    *units = 16;
    return 16;
  }
  const __m128i payload = Payload(in);
  if (window == 0xAAAAu) {  // 8 characters of 2 bytes: lead * 64 + continuation
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d),
                     _mm_maddubs_epi16(payload, _mm_set1_epi16(0x0140)));
    *units = 8;
    return 16;
  }
  const uint8_t *const step = kDecode.step[window & 0xFFFu];
  const unsigned id = step[0];
  // Each character's payload bytes, last first, in a lane of its own.
  const __m128i lanes = _mm_shuffle_epi8(
      payload, _mm_load_si128(reinterpret_cast<const __m128i *>(kDecode.shuffle[id])));
  if (id < kDecodeThrees) {  // 6 characters of 1 or 2 bytes in 16-bit lanes
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d),
                     _mm_maddubs_epi16(lanes, _mm_set1_epi16(0x4001)));
    *units = 6;
    return step[1];
  }
  const __m128i code =
      _mm_madd_epi16(_mm_maddubs_epi16(lanes, _mm_set1_epi16(0x4001)), _mm_set1_epi32(0x10000001));
  if (id < kDecodeFours) {  // 4 characters of 1 to 3 bytes in 32-bit lanes
    _mm_storeu_si128(
        reinterpret_cast<__m128i *>(d),
        _mm_shuffle_epi8(code, _mm_load_si128(reinterpret_cast<const __m128i *>(kPack32To16))));
    *units = 4;
    return step[1];
  }
  // 3 characters of 1 to 4 bytes: those above U+FFFF become surrogate pairs.
  const __m128i above = _mm_cmpgt_epi32(code, _mm_set1_epi32(0xFFFF));
  const __m128i v = _mm_sub_epi32(code, _mm_set1_epi32(0x10000));
  const __m128i high = _mm_add_epi32(_mm_srli_epi32(v, 10), _mm_set1_epi32(0xD800));
  const __m128i low =
      _mm_add_epi32(_mm_and_si128(v, _mm_set1_epi32(0x3FF)), _mm_set1_epi32(0xDC00));
  const __m128i pair = _mm_or_si128(high, _mm_slli_epi32(low, 16));
  const __m128i units32 = _mm_or_si128(_mm_and_si128(above, pair), _mm_andnot_si128(above, code));
  const unsigned four = id - kDecodeFours;
  _mm_storeu_si128(
      reinterpret_cast<__m128i *>(d),
      _mm_shuffle_epi8(units32,
                       _mm_load_si128(reinterpret_cast<const __m128i *>(kDecode.compact[four]))));
  *units = kDecode.compact_units[four];
  return step[1];
}

// Decodes what is left after the chunks: 16 ASCII bytes at a time where they come, the rest by
// the reference in pieces that no ill-formed subpart crosses.
VY_HELPER size_t DecodeTail(const unsigned char *s, size_t length, size_t p, VYWChar *d,
                            size_t capacity, size_t out) {
  while (p < length) {
    if (length - p >= 16 && capacity - out >= 16) {
      const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + p));
      if (_mm_movemask_epi8(in) == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + out),
                         _mm_unpacklo_epi8(in, _mm_setzero_si128()));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + out + 8),
                         _mm_unpackhi_epi8(in, _mm_setzero_si128()));
        p += 16;
        out += 16;
        continue;
      }
    }
    const size_t rest = length - p;
    size_t stop = rest < 16 ? rest : 16;
    for (int more = 0; more < 3 && stop < rest && (s[p + stop] & 0xC0u) == 0x80u; ++more) ++stop;
    const size_t units = DecodeUtf8Reference(s + p, stop, d + out, capacity - out);
    if (units == SIZE_MAX) return SIZE_MAX;
    out += units;
    p += stop;
  }
  return out;
}

VY_KERNEL size_t Utf8Decode(const unsigned char *s, size_t length, VYWChar *d, size_t capacity) {
  size_t p = 0, out = 0;
  // Each chunk of 64 bytes at p, a character's start, is checked as a text of its own; the
  // characters that end within its first 64 bytes are decoded, and the next chunk begins after
  // them. A step reads up to 16 bytes past the chunk and stores up to 16 units past its own.
  while (length - p >= 80 && capacity - out >= 80) {
    V x[kPerChunk];
    LoadChunkU(s + p, x);
    if (IsZero(And(ChunkOr(x), Splat8(0x80)))) {
      for (size_t k = 0; k < kPerChunk; ++k) WidenAscii(x[k], d + out + k * kLanes);
      p += 64;
      out += 64;
      continue;
    }
    CheckState state;
    ResetCheck(&state);
    if (!CheckChunk(x, &state)) {
      size_t stop = 64;
      for (int more = 0; more < 3 && (s[p + stop] & 0xC0u) == 0x80u; ++more) ++stop;
      const size_t units = DecodeUtf8Reference(s + p, stop, d + out, capacity - out);
      if (units == SIZE_MAX) return SIZE_MAX;
      out += units;
      p += stop;
      continue;
    }
    V starts[kPerChunk];
    for (size_t k = 0; k < kPerChunk; ++k) starts[k] = Gt8(x[k], Splat8(-65));
    // Byte i ends a character when byte i + 1 starts one; not so for byte 63, as the check did
    // not see the byte after it.
    const uint64_t ends = ChunkBits(starts) >> 1;
    size_t pos = 0;
    do {
      size_t units;
      pos += DecodeStep(s + p + pos, ends >> pos, d + out, &units);
      out += units;
    } while (pos <= 51);  // the window's 12 bits of ends known
    p += pos;
  }
  return DecodeTail(s, length, p, d, capacity, out);
}

// ================================================================== UTF-16 -> UTF-8 encode

// 8 units below 0x800: each ASCII unit gives its byte, each other one a lead and a continuation
// byte; stores 16 bytes at d and returns the bytes made.
VY_HELPER size_t EncodeBelow800(__m128i u, unsigned char *d) {
  const __m128i ascii = _mm_cmpeq_epi16(
      _mm_and_si128(u, _mm_set1_epi16(static_cast<short>(0xFF80))), _mm_setzero_si128());
  const __m128i lead = _mm_or_si128(_mm_srli_epi16(u, 6), _mm_set1_epi16(0xC0));
  const __m128i cont = _mm_or_si128(_mm_and_si128(u, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
  const __m128i two = _mm_or_si128(lead, _mm_slli_epi16(cont, 8));
  const __m128i both = _mm_or_si128(_mm_and_si128(ascii, u), _mm_andnot_si128(ascii, two));
  const unsigned m =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(ascii, ascii))) & 0xFFu;
  _mm_storeu_si128(
      reinterpret_cast<__m128i *>(d),
      _mm_shuffle_epi8(both, _mm_load_si128(reinterpret_cast<const __m128i *>(kEncode.pack2[m]))));
  return kEncode.pack2_bytes[m];
}

VY_KERNEL size_t Utf16Encode(const VYWChar *s, size_t length, unsigned char *d, size_t capacity) {
  size_t i = 0, out = 0;
  // kUnitLanes units at a time while the unit after them can be read and 4 bytes per unit fit
  // (3 at most, and the slack of the last 16-byte store).
  while (length - i >= kUnitLanes && capacity - out >= 4 * kUnitLanes) {
    const V u = LoadU(s + i);
    const V ascii = Eq16(And(u, Splat16(0xFF80)), Zero());
    if (MoveMask(ascii) == kAllLanes) {
      StoreAsciiUnits(u, d + out);
      i += kUnitLanes;
      out += kUnitLanes;
      continue;
    }
    const V narrow = Eq16(And(u, Splat16(0xF800)), Zero());
    if (MoveMask(narrow) == kAllLanes) {
      for (size_t k = 0; k < kLanes / 16; ++k) out += EncodeBelow800(Part128(u, k), d + out);
      i += kUnitLanes;
      continue;
    }
    // Up to 3 bytes per unit in three planes: b0 (the first byte), b1 and b2. A surrogate
    // pair's 4 bytes come 2 from each of its units; an unpaired surrogate becomes U+FFFD.
    const V sur = Eq16(And(u, Splat16(0xF800)), Splat16(0xD800));
    V b0, b1, b2, two;
    if (IsZero(sur)) {
      b2 = Or(And(u, Splat16(0x3F)), Splat16(0x80));
      b0 = Select(ascii, u,
                  Select(narrow, Or(Srl16(u, 6), Splat16(0xC0)), Or(Srl16(u, 12), Splat16(0xE0))));
      b1 = Select(narrow, b2, Or(And(Srl16(u, 6), Splat16(0x3F)), Splat16(0x80)));
      two = narrow;
    } else {
      const V before = i == 0 ? PrevUnit(u, Zero()) : LoadU(s + i - 1);
      const V after = LoadU(s + i + 1);
      const V ten = Splat16(0xFC00);
      const V high =
          And(Eq16(And(u, ten), Splat16(0xD800)), Eq16(And(after, ten), Splat16(0xDC00)));
      const V low =
          And(Eq16(And(u, ten), Splat16(0xDC00)), Eq16(And(before, ten), Splat16(0xD800)));
      const V paired = Or(high, low);
      const V c = Select(AndNot(paired, sur), Splat16(0xFFFD), u);
      b2 = Or(And(c, Splat16(0x3F)), Splat16(0x80));
      // A pair's high unit: F0 | w >> 8 and 80 | (w >> 2 & 3F), where w = (u & 3FF) + 40.
      const V w = Add16(And(u, Splat16(0x3FF)), Splat16(0x40));
      const V high0 = Or(Srl16(w, 8), Splat16(0xF0));
      const V high1 = Or(And(Srl16(w, 2), Splat16(0x3F)), Splat16(0x80));
      // Its low unit: 80 | (high & 3) << 4 | (u >> 6 & F), then 80 | (u & 3F).
      const V low0 =
          Or(Or(Sll16(And(before, Splat16(3)), 4), And(Srl16(u, 6), Splat16(0xF))), Splat16(0x80));
      const V three0 = Select(high, high0, Select(low, low0, Or(Srl16(c, 12), Splat16(0xE0))));
      const V three1 =
          Select(high, high1, Select(low, b2, Or(And(Srl16(c, 6), Splat16(0x3F)), Splat16(0x80))));
      b0 = Select(ascii, c, Select(narrow, Or(Srl16(c, 6), Splat16(0xC0)), three0));
      b1 = Select(narrow, b2, three1);
      two = Or(narrow, paired);
    }
    // Per unit, its bytes less one in 2 bits (0 to 2), and its bytes in a 32-bit lane.
    const uint32_t more = ~MoveMask(ascii) & kAllLanes;
    const uint32_t three = ~MoveMask(Or(ascii, two)) & kAllLanes;
    const uint32_t codes = (more & ~three & 0x55555555u) | (three & 0xAAAAAAAAu);
    const V first = Or(b0, Sll16(b1, 8));
    out += StoreGroups(Unpack16Lo(first, b2), Unpack16Hi(first, b2), codes, d + out);
    i += kUnitLanes;
  }
  // A pair whose high unit ended the last vector: its last 2 bytes.
  if (i > 0 && i < length && (s[i - 1] & 0xFC00u) == 0xD800u && (s[i] & 0xFC00u) == 0xDC00u) {
    if (capacity - out < 2) return SIZE_MAX;
    d[out] = static_cast<unsigned char>(0x80u | ((s[i - 1] & 3u) << 4) | ((s[i] >> 6) & 0xFu));
    d[out + 1] = static_cast<unsigned char>(0x80u | (s[i] & 0x3Fu));
    out += 2;
    ++i;
  }
  const size_t rest = EncodeUtf8Reference(s + i, d + out, capacity - out);
  return rest == SIZE_MAX ? SIZE_MAX : out + rest;
}

#endif  // VY_UTF_SHUFFLE
