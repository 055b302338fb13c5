// utf_x86_kernel_template.h -- the measuring kernels of every x86 kernel set, written once: each
// set's file includes this template inside the set's namespace, after defining VY_KERNEL and
// VY_HELPER (the functions' attributes), the vector type V with its operations and constants
// (kLanes, kPerChunk, kUnitLanes), and its UTF-8 check (CheckState, ResetCheck, CheckPending,
// SkipAsciiChunk, CheckChunk). No include guard, on purpose.
//
// Measuring (the size query) walks the text in chunks of 64 bytes loaded at addresses that are
// multiples of 64, so that no load crosses into a page the text does not reach: bytes before
// the text and after its terminator are read, masked to 0 and never used. Each chunk is
// searched for the terminator and counted in the same loads.

// The scanners read whole aligned chunks around the text; a sanitizer would take the bytes
// outside it for a fault, though they are never used.
#define VY_WHOLE_CHUNKS __attribute__((no_sanitize("address", "thread")))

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

// ================================================================== UTF-8 -> UTF-16 size

// The UTF-16 units of the bytes of a chunk that passed the check, as -1 per unit: one for every
// byte that is not a continuation byte, one more for every lead of 4 bytes.
VY_HELPER V Utf8Units(V x) {
  const V starts = Gt8(x, Splat8(-65));            // 00..7F, C0..FF
  const V fours = Eq8(Max8u(x, Splat8(0xF0)), x);  // F0..FF
  return Add8(starts, fours);
}

VY_KERNEL VY_WHOLE_CHUNKS size_t Utf8Measure(const unsigned char *s, size_t *length,
                                             bool *well_formed) {
  *well_formed = true;
  const unsigned char *a =
      reinterpret_cast<const unsigned char *>(reinterpret_cast<uintptr_t>(s) & ~uintptr_t{63});
  const unsigned char *begin = s;  // where the current run of checked chunks began
  unsigned lo = static_cast<unsigned>(s - a);
  size_t units = 0;
  V counts = Zero();  // byte lanes: at most 2 per vector of a chunk, emptied before they wrap
  unsigned chunks = 0;
  CheckState state, before;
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
      before = state;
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
      before = state;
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
    // The chunk fails the check. The first ill-formed subpart begins at most 3 bytes before the
    // first byte flagged: the whole characters before that are counted here, the reference
    // counts from there to a point after the flagged byte that no ill-formed subpart crosses,
    // and the chunks start again from there.
    *well_formed = false;
    const unsigned first = static_cast<unsigned>(__builtin_ctzll(ChunkErrors(x, before)));
    if (first >= lo + 3) {
      V starts[kPerChunk], fours[kPerChunk];
      for (size_t k = 0; k < kPerChunk; ++k) {
        starts[k] = Gt8(x[k], Splat8(-65));
        fours[k] = Eq8(Max8u(x[k], Splat8(0xF0)), x[k]);
      }
      const uint64_t start_bits = ChunkBits(starts);
      const uint64_t candidates = start_bits & RangeBits(lo, first - 2);
      if (candidates != 0) {
        const unsigned cut = 63 - static_cast<unsigned>(__builtin_clzll(candidates));
        const uint64_t in = RangeBits(lo, cut);
        units += static_cast<size_t>(Popcount64(start_bits & in)) +
                 static_cast<size_t>(Popcount64(ChunkBits(fours) & in));
        // (A character cut short by the terminator is flagged at the terminator.)
        const unsigned char *to = a + (first < hi ? first + 1 : hi);
        for (int more = 0; more < 3 && (*to & 0xC0u) == 0x80u; ++more) ++to;
        units += DecodeUtf8Reference(a + cut, static_cast<size_t>(to - (a + cut)), nullptr, 0);
        if (*to == 0) {
          *length = static_cast<size_t>(to - s);
          return units + SumBytes(counts);
        }
        begin = to;
        a = reinterpret_cast<const unsigned char *>(reinterpret_cast<uintptr_t>(to) &
                                                    ~uintptr_t{63});
        lo = static_cast<unsigned>(to - a);
        ResetCheck(&state);
        continue;
      }
    }
    // Flagged near where the check began: the reference counts from the start of the last
    // character counted before the chunk to a point after the chunk that no ill-formed
    // subpart crosses.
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

#undef VY_WHOLE_CHUNKS
