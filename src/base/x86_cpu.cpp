// The x86 processor probe: CPUID for what the processor has, XGETBV for what the operating
// system saves on a context switch.
#include "base/x86_cpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace vy {
namespace base {
namespace {

// CPUID leaf 1, ECX and EDX.
constexpr unsigned kLeaf1Ssse3 = 1u << 9;
constexpr unsigned kLeaf1Popcnt = 1u << 23;
constexpr unsigned kLeaf1Osxsave = 1u << 27;
constexpr unsigned kLeaf1Avx = 1u << 28;
constexpr unsigned kLeaf1Sse2 = 1u << 26;  // EDX
// CPUID leaf 7, EBX.
constexpr unsigned kLeaf7Bmi1 = 1u << 3;
constexpr unsigned kLeaf7Avx2 = 1u << 5;
constexpr unsigned kLeaf7Bmi2 = 1u << 8;
constexpr unsigned kLeaf7Avx512F = 1u << 16;
constexpr unsigned kLeaf7Avx512Bw = 1u << 30;
// XCR0: the SSE registers (1), the upper halves of the AVX ones (2), the mask registers (5),
// the upper halves of ZMM0-15 (6) and ZMM16-31 whole (7).
constexpr uint64_t kXcr0Avx = (1u << 1) | (1u << 2);
constexpr uint64_t kXcr0Avx512 = kXcr0Avx | (1u << 5) | (1u << 6) | (1u << 7);

bool All(uint64_t have, uint64_t needed) { return (have & needed) == needed; }

}  // namespace

unsigned X86FeaturesFrom(const X86CpuIds &ids) {
  if (ids.max_leaf < 1 || !All(ids.leaf1_edx, kLeaf1Sse2)) return 0;
  unsigned features = kX86Sse2;
  if (!All(ids.leaf1_ecx, kLeaf1Ssse3)) return features;
  features |= kX86Ssse3;
  // XCR0 means something only when the system enabled XSAVE (OSXSAVE).
  if (!All(ids.leaf1_ecx, kLeaf1Osxsave | kLeaf1Avx | kLeaf1Popcnt) || ids.max_leaf < 7)
    return features;
  if (!All(ids.xcr0, kXcr0Avx) || !All(ids.leaf7_ebx, kLeaf7Avx2 | kLeaf7Bmi1 | kLeaf7Bmi2))
    return features;
  features |= kX86Avx2;
  if (All(ids.xcr0, kXcr0Avx512) && All(ids.leaf7_ebx, kLeaf7Avx512F | kLeaf7Avx512Bw))
    features |= kX86Avx512;
  return features;
}

#if defined(__x86_64__) || defined(__i386__)

unsigned X86CpuFeatures() {
  X86CpuIds ids;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  ids.max_leaf = __get_cpuid_max(0, nullptr);
  if (ids.max_leaf < 1) return 0;
  __cpuid(1, eax, ebx, ecx, edx);
  ids.leaf1_ecx = ecx;
  ids.leaf1_edx = edx;
  if (ids.max_leaf >= 7) {
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    ids.leaf7_ebx = ebx;
  }
  if ((ids.leaf1_ecx & kLeaf1Osxsave) != 0) {
    unsigned xcr0_low = 0, xcr0_high = 0;
    __asm__("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
    ids.xcr0 = (uint64_t{xcr0_high} << 32) | xcr0_low;
  }
  return X86FeaturesFrom(ids);
}

#else

unsigned X86CpuFeatures() { return 0; }

#endif

}  // namespace base
}  // namespace vy
