// utf_x86_nibble_check.h -- the UTF-8 check by nibble tables of the kernel sets that have a byte
// shuffle (SSSE3, AVX2), written once: each includes it inside its namespace after its vector
// operations, before utf_x86_kernel_template.h. No include guard, on purpose.
//
// The algorithm is the one published in "Validating UTF-8 In Less Than One Instruction Per
// Byte" (John Keiser and Daniel Lemire, Software: Practice and Experience, 2021): three lookups
// by nibble classify every pair of adjacent bytes, and the leads of 3- and 4-byte characters
// are checked against the continuation bytes two and three places on.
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

// The bytes that CheckChunk flags in a chunk checked after `before`: bit i for byte i.
VY_HELPER uint64_t ChunkErrors(const V *x, const CheckState &before) {
  uint64_t fine = 0;
  V last = before.last;
  for (size_t k = 0; k < kPerChunk; ++k) {
    fine |= static_cast<uint64_t>(MoveMask(Eq8(CheckVector(x[k], last), Zero()))) << (k * kLanes);
    last = x[k];
  }
  return ~fine;
}
