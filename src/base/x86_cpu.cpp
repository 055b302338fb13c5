// The x86 processor probe: CPUID for what the processor has, XGETBV for what the operating
// system saves on a context switch.
#include "base/x86_cpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace vy {
namespace base {

#if defined(__x86_64__) || defined(__i386__)

unsigned X86CpuFeatures() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return 0;
  unsigned features = 0;
  if ((edx & bit_SSE2) == 0) return 0;
  features |= kX86Sse2;
  if ((ecx & bit_SSSE3) == 0) return features;
  features |= kX86Ssse3;
  const bool avx_state =
      (ecx & bit_OSXSAVE) != 0 && (ecx & bit_AVX) != 0 && (ecx & bit_POPCNT) != 0;
  if (!avx_state || __get_cpuid_max(0, nullptr) < 7) return features;
  // XCR0 bits 1 and 2: the system saves the SSE and the upper AVX halves of the registers.
  unsigned xcr0_low = 0, xcr0_high = 0;
  __asm__("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
  if ((xcr0_low & 6u) != 6u) return features;
  __cpuid_count(7, 0, eax, ebx, ecx, edx);
  const unsigned needed = bit_AVX2 | bit_BMI | bit_BMI2;
  if ((ebx & needed) == needed) features |= kX86Avx2;
  return features;
}

#else

unsigned X86CpuFeatures() { return 0; }

#endif

}  // namespace base
}  // namespace vy
