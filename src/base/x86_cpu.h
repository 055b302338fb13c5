// x86_cpu.h -- what the x86 processor and the operating system under it support, for the
// kernels that are built for more than the baseline instruction set and chosen at run time.
#ifndef VY_BASE_X86_CPU_H
#define VY_BASE_X86_CPU_H

namespace vy {
namespace base {

// The instruction sets, as bits of X86CpuFeatures().
constexpr unsigned kX86Sse2 = 1u << 0;
constexpr unsigned kX86Ssse3 = 1u << 1;
// AVX2 together with BMI1, BMI2 and POPCNT, and an operating system that saves the upper halves
// of the vector registers.
constexpr unsigned kX86Avx2 = 1u << 2;

// The sets this processor runs; 0 on other processors. Probed on each call (a few CPUID
// instructions): callers keep what they chose.
unsigned X86CpuFeatures();

}  // namespace base
}  // namespace vy

#endif  // VY_BASE_X86_CPU_H
