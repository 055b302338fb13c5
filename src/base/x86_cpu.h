// x86_cpu.h -- what the x86 processor and the operating system under it support, for the
// kernels that are built for more than the baseline instruction set and chosen at run time.
#ifndef VY_BASE_X86_CPU_H
#define VY_BASE_X86_CPU_H

#include <stdint.h>

namespace vy {
namespace base {

// The instruction sets, as bits of X86CpuFeatures().
constexpr unsigned kX86Sse2 = 1u << 0;
constexpr unsigned kX86Ssse3 = 1u << 1;
// AVX2 together with BMI1, BMI2 and POPCNT, and an operating system that saves the upper halves
// of the vector registers.
constexpr unsigned kX86Avx2 = 1u << 2;
// All of kX86Avx2, AVX-512 F and BW, and an operating system that saves the mask registers and
// all 32 vector registers at their full 512 bits.
constexpr unsigned kX86Avx512 = 1u << 3;

// What the processor and the system reported: the registers of the CPUID leaves that decide,
// and the XCR0 register (read by XGETBV, which exists only when leaf 1 reports OSXSAVE).
struct X86CpuIds {
  unsigned max_leaf = 0;   // CPUID leaf 0, EAX
  unsigned leaf1_ecx = 0;  // CPUID leaf 1
  unsigned leaf1_edx = 0;
  unsigned leaf7_ebx = 0;  // CPUID leaf 7, subleaf 0 (0 when max_leaf is below 7)
  uint64_t xcr0 = 0;       // 0 when leaf 1 reports no OSXSAVE
};

// The sets that those reports allow: a set needs every feature bit it uses and the XCR0 bits
// of the state its registers hold.
unsigned X86FeaturesFrom(const X86CpuIds &ids);

// The sets this processor runs; 0 on other processors. Probed on each call (a few CPUID
// instructions): callers keep what they chose.
unsigned X86CpuFeatures();

}  // namespace base
}  // namespace vy

#endif  // VY_BASE_X86_CPU_H
