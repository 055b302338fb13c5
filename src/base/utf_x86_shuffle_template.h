// utf_x86_shuffle_template.h -- decoding and encoding through byte shuffles, written once for the
// kernel sets that have them (SSSE3, AVX2): each includes it inside its namespace after
// utf_x86_kernel_template.h. Decoding and encoding are given the length and read nothing
// outside the text and its terminator. No include guard, on purpose.
//
// Decoding goes in steps that a table picks by where the characters of the next 12 bytes end,
// after the method of "Transcoding Billions of Unicode Characters per Second with SIMD
// Instructions" (Daniel Lemire and Wojciech Mula, Software: Practice and Experience, 2022).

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

// Copies the n bytes (at most a few hundred) between a text and the copies on the stack, in
// pieces of 16 and one that ends at n, touching no byte outside either range.
VY_HELPER void CopyShort(void *to, const void *from, size_t n) {
  auto *d = static_cast<unsigned char *>(to);
  const auto *s = static_cast<const unsigned char *>(from);
  if (n >= 16) {
    for (size_t k = 0; k + 16 < n; k += 16)
      _mm_storeu_si128(reinterpret_cast<__m128i *>(d + k),
                       _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + k)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d + n - 16),
                     _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + n - 16)));
  } else if (n >= 8) {
    uint64_t head, tail;
    memcpy(&head, s, 8);
    memcpy(&tail, s + n - 8, 8);
    memcpy(d, &head, 8);
    memcpy(d + n - 8, &tail, 8);
  } else if (n >= 4) {
    uint32_t head, tail;
    memcpy(&head, s, 4);
    memcpy(&tail, s + n - 4, 4);
    memcpy(d, &head, 4);
    memcpy(d + n - 4, &tail, 4);
  } else if (n > 0) {
    const unsigned char first = s[0], middle = s[n / 2], last = s[n - 1];
    d[0] = first;
    d[n / 2] = middle;
    d[n - 1] = last;
  }
}

// Each chunk of 64 bytes at p, a character's start, is checked as a text of its own (unless
// the measure proved the whole text: kChecked false); the characters that end within its first
// 64 bytes are decoded, and the next chunk begins after them. A step reads up to 16 bytes past
// the chunk and stores up to 16 units past its own: at most 80 bytes are read and 80 units
// stored from the chunk's start. Where fewer are left, in the text or in the room, the chunk
// goes through copies on the stack instead (the bytes after the text read as 0, which are ASCII
// and make a unit each; the units are copied out when they fit), so that short texts and the
// ends of long ones stay on the vector path. Unchecked, a step of any bytes still consumes at
// least as many bytes as it makes units, so the room asked for holds.
//
// Where a chunk fails the check, the characters before the first ill-formed subpart (which
// begins at most 3 bytes before the first byte flagged) are decoded by steps over a copy that
// ends there, the reference takes over from there to a point after the flagged byte that no subpart
// crosses, and the next chunk begins there.
template <bool kChecked>
VY_HELPER size_t DecodeChunks(const unsigned char *s, size_t length, VYWChar *d, size_t capacity) {
  alignas(32) unsigned char in_copy[96];
  alignas(32) VYWChar out_copy[96];
  size_t p = 0, out = 0;
  while (p < length) {
    const size_t rest = length - p;
    const unsigned char *in = s + p;
    if ((rest < 80 || capacity - out < 80) && rest >= 16 && capacity - out >= 16) {
      // Near the end, 16 ASCII bytes straight from the text into the room.
      const __m128i ascii = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
      if (_mm_movemask_epi8(ascii) == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + out),
                         _mm_unpacklo_epi8(ascii, _mm_setzero_si128()));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + out + 8),
                         _mm_unpackhi_epi8(ascii, _mm_setzero_si128()));
        p += 16;
        out += 16;
        continue;
      }
    }
    if (rest < 80) {
      memset(in_copy, 0, sizeof in_copy);
      CopyShort(in_copy, in, rest);
      in = in_copy;
    }
    const bool direct = capacity - out >= 80;
    VYWChar *const to = direct ? d + out : out_copy;
    V x[kPerChunk];
    LoadChunkU(in, x);
    size_t pos = 0, made = 0;
    if (IsZero(And(ChunkOr(x), Splat8(0x80)))) {
      for (size_t k = 0; k < kPerChunk; ++k) WidenAscii(x[k], to + k * kLanes);
      pos = made = 64;
    } else {
      V starts[kPerChunk];
      for (size_t k = 0; k < kPerChunk; ++k) starts[k] = Gt8(x[k], Splat8(-65));
      const uint64_t start_bits = ChunkBits(starts);
      // Byte i ends a character when byte i + 1 starts one; not so for byte 63, as the check
      // did not see the byte after it.
      const uint64_t ends = start_bits >> 1;
      size_t steps_below = 52;  // steps start where the window's 12 bits of ends are known
      size_t stop = 0;          // with an ill-formed subpart: where the reference stops
      if (kChecked) {
        CheckState state;
        ResetCheck(&state);
        const CheckState fresh = state;
        if (!CheckChunk(x, &state)) {
          const size_t first = static_cast<size_t>(__builtin_ctzll(ChunkErrors(x, fresh)));
          stop = first + 1 < rest ? first + 1 : rest;
          for (int more = 0; more < 3 && stop < rest && (in[stop] & 0xC0u) == 0x80u; ++more) ++stop;
          // The whole characters before the last character start at or before first - 3, by
          // steps over a copy whose bytes from there on are 0 (a unit each, dropped after).
          const uint64_t candidates = first >= 3 ? start_bits & RangeBits(0, first - 2) : 0;
          const size_t cut =
              candidates != 0 ? 63 - static_cast<size_t>(__builtin_clzll(candidates)) : 0;
          if (cut > 0) {
            alignas(32) unsigned char cut_copy[96];
            memset(cut_copy, 0, sizeof cut_copy);
            CopyShort(cut_copy, in, cut);
            const uint64_t cut_ends = ((start_bits & RangeBits(0, cut)) | ~RangeBits(0, cut)) >> 1;
            while (pos < cut && pos <= 51) {
              size_t units;
              pos += DecodeStep(cut_copy + pos, cut_ends >> pos, to + made, &units);
              made += units;
            }
            if (pos > cut) {
              made -= pos - cut;
              pos = cut;
            }
          }
          steps_below = 0;
        }
      }
      while (pos < steps_below && pos < rest) {
        size_t units;
        pos += DecodeStep(in + pos, ends >> pos, to + made, &units);
        made += units;
      }
      if (stop != 0) {
        // The reference from the last step to `stop`, straight into the room.
        if (!direct) {
          if (made > capacity - out) return SIZE_MAX;
          CopyShort(d + out, out_copy, made * sizeof(VYWChar));
        }
        out += made;
        const size_t units = DecodeUtf8Reference(s + p + pos, stop - pos, d + out, capacity - out);
        if (units == SIZE_MAX) return SIZE_MAX;
        out += units;
        p += stop;
        continue;
      }
    }
    if (pos > rest) {  // the 0 bytes after the text
      made -= pos - rest;
      pos = rest;
    }
    if (!direct) {
      if (made > capacity - out) return SIZE_MAX;
      CopyShort(d + out, out_copy, made * sizeof(VYWChar));
    }
    out += made;
    p += pos;
  }
  return out;
}

VY_KERNEL size_t Utf8Decode(const unsigned char *s, size_t length, VYWChar *d, size_t capacity) {
  return DecodeChunks<true>(s, length, d, capacity);
}

VY_KERNEL size_t Utf8DecodeWellFormed(const unsigned char *s, size_t length, VYWChar *d,
                                      size_t capacity) {
  return DecodeChunks<false>(s, length, d, capacity);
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

// Encodes the kUnitLanes units at `at` into at most 3 bytes each at d, storing up to 4 bytes
// per unit; reads the unit before them (unless `at_start`) and the one after. Returns the
// bytes.
VY_HELPER size_t EncodeVector(const VYWChar *at, bool at_start, unsigned char *d) {
  const V u = LoadU(at);
  const V ascii = Eq16(And(u, Splat16(0xFF80)), Zero());
  if (MoveMask(ascii) == kAllLanes) {
    StoreAsciiUnits(u, d);
    return kUnitLanes;
  }
  const V narrow = Eq16(And(u, Splat16(0xF800)), Zero());
  if (MoveMask(narrow) == kAllLanes) {
    size_t out = 0;
    for (size_t k = 0; k < kLanes / 16; ++k) out += EncodeBelow800(Part128(u, k), d + out);
    return out;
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
    const V before = at_start ? PrevUnit(u, Zero()) : LoadU(at - 1);
    const V after = LoadU(at + 1);
    const V ten = Splat16(0xFC00);
    const V high = And(Eq16(And(u, ten), Splat16(0xD800)), Eq16(And(after, ten), Splat16(0xDC00)));
    const V low = And(Eq16(And(u, ten), Splat16(0xDC00)), Eq16(And(before, ten), Splat16(0xD800)));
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
  return StoreGroups(Unpack16Lo(first, b2), Unpack16Hi(first, b2), codes, d);
}

// kUnitLanes units at a time; where fewer are left, or less room than 4 bytes a unit, through
// copies on the stack (the units after the text read as 0, which make a byte each at the end;
// the bytes are copied out when they fit), so that short texts stay on the vector path. A
// surrogate pair across two vectors gives 2 bytes in each.
VY_KERNEL size_t Utf16Encode(const VYWChar *s, size_t length, unsigned char *d, size_t capacity) {
  alignas(32) VYWChar in_copy[kUnitLanes + 8];  // the unit before, the units, 0s
  alignas(32) unsigned char out_copy[4 * kUnitLanes];
  size_t i = 0, out = 0;
  while (i < length) {
    const size_t rest = length - i;
    const VYWChar *at = s + i;
    bool at_start = i == 0;
    size_t taken = kUnitLanes;
    if (rest < kUnitLanes) {
      memset(in_copy, 0, sizeof in_copy);
      in_copy[0] = at_start ? 0 : s[i - 1];
      CopyShort(in_copy + 1, at, rest * sizeof(VYWChar));
      at = in_copy + 1;
      at_start = false;
      taken = rest;
    }
    const bool direct = capacity - out >= 4 * kUnitLanes;
    const size_t made =
        EncodeVector(at, at_start, direct ? d + out : out_copy) - (kUnitLanes - taken);
    if (!direct) {
      if (made > capacity - out) return SIZE_MAX;
      CopyShort(d + out, out_copy, made);
    }
    out += made;
    i += taken;
  }
  return out;
}
