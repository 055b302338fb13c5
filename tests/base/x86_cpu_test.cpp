// The x86 probe's decision: which kernel sets the reports of CPUID and XGETBV allow. A set is
// chosen only when the processor has every feature it uses and the system saves every register
// it holds; a processor with AVX-512 under a system that saves only the AVX state must not get
// the AVX-512 set.
#include <stdint.h>

#include <gtest/gtest.h>

#include "base/x86_cpu.h"

namespace {

using vy::base::kX86Avx2;
using vy::base::kX86Avx512;
using vy::base::kX86Sse2;
using vy::base::kX86Ssse3;
using vy::base::X86CpuIds;
using vy::base::X86FeaturesFrom;

// CPUID leaf 1: ECX SSSE3, POPCNT, OSXSAVE, AVX; EDX SSE2.
constexpr unsigned kEcxAll = (1u << 9) | (1u << 23) | (1u << 27) | (1u << 28);
constexpr unsigned kEdxSse2 = 1u << 26;
// CPUID leaf 7, EBX: BMI1, AVX2, BMI2; AVX-512 F and BW.
constexpr unsigned kEbxAvx2 = (1u << 3) | (1u << 5) | (1u << 8);
constexpr unsigned kEbxAvx512 = kEbxAvx2 | (1u << 16) | (1u << 30);
// XCR0: x87, SSE, AVX; opmask, ZMM upper halves, ZMM16-31.
constexpr uint64_t kXcr0Avx = 0x7;
constexpr uint64_t kXcr0Avx512 = 0xE7;

constexpr unsigned kUpToAvx2 = kX86Sse2 | kX86Ssse3 | kX86Avx2;
constexpr unsigned kAll = kUpToAvx2 | kX86Avx512;

TEST(X86Cpu, FeaturesFromTheProcessorsAndTheSystemsReports) {
  struct Case {
    const char *what;
    X86CpuIds ids;
    unsigned expected;
  };
  const Case cases[] = {
      {"nothing reported", {}, 0},
      {"SSE2 only", {1, 0, kEdxSse2, 0, 0}, kX86Sse2},
      {"leaf 1 only: no leaf 7 to read",
       {1, kEcxAll, kEdxSse2, kEbxAvx512, kXcr0Avx512},
       kX86Sse2 | kX86Ssse3},
      {"AVX2 processor and system", {13, kEcxAll, kEdxSse2, kEbxAvx2, kXcr0Avx}, kUpToAvx2},
      {"AVX2 without BMI2",
       {13, kEcxAll, kEdxSse2, kEbxAvx2 & ~(1u << 8), kXcr0Avx},
       kX86Sse2 | kX86Ssse3},
      {"AVX2 without OSXSAVE: XCR0 not to be trusted",
       {13, kEcxAll & ~(1u << 27), kEdxSse2, kEbxAvx2, kXcr0Avx},
       kX86Sse2 | kX86Ssse3},
      {"AVX2 processor, system saving SSE only",
       {13, kEcxAll, kEdxSse2, kEbxAvx2, 0x3},
       kX86Sse2 | kX86Ssse3},
      {"AVX-512 processor and system", {13, kEcxAll, kEdxSse2, kEbxAvx512, kXcr0Avx512}, kAll},
      {"AVX-512 processor, system saving AVX only",
       {13, kEcxAll, kEdxSse2, kEbxAvx512, kXcr0Avx},
       kUpToAvx2},
      {"AVX-512 processor, no opmask state", {13, kEcxAll, kEdxSse2, kEbxAvx512, 0xC7}, kUpToAvx2},
      {"AVX-512 processor, no upper ZMM halves",
       {13, kEcxAll, kEdxSse2, kEbxAvx512, 0xA7},
       kUpToAvx2},
      {"AVX-512 processor, no ZMM16-31", {13, kEcxAll, kEdxSse2, kEbxAvx512, 0x67}, kUpToAvx2},
      {"AVX-512 F without BW",
       {13, kEcxAll, kEdxSse2, kEbxAvx512 & ~(1u << 30), kXcr0Avx512},
       kUpToAvx2},
      {"AVX-512 BW without F",
       {13, kEcxAll, kEdxSse2, kEbxAvx512 & ~(1u << 16), kXcr0Avx512},
       kUpToAvx2},
      {"AVX-512 state but no AVX2",
       {13, kEcxAll, kEdxSse2, kEbxAvx512 & ~(1u << 5), kXcr0Avx512},
       kX86Sse2 | kX86Ssse3},
      {"XCR0's upper half set too",
       {13, kEcxAll, kEdxSse2, kEbxAvx512, 0x2E7 | (uint64_t{1} << 62)},
       kAll},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(X86FeaturesFrom(c.ids), c.expected) << c.what;
  }
}

}  // namespace
