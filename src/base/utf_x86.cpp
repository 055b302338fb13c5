// The x86 kernel sets that this processor runs (x86_cpu.h); none on other processors.
#include "base/utf_kernels.h"
#include "base/utf_x86.h"
#include "base/x86_cpu.h"

namespace vy {
namespace base {

const UtfKernels *X86UtfKernels(UtfKernelSet set) {
#if defined(__x86_64__) || defined(__i386__)
  const unsigned features = X86CpuFeatures();
  switch (set) {
    case UtfKernelSet::kSse2:
      return (features & kX86Sse2) != 0 ? &kSse2UtfKernels : nullptr;
    case UtfKernelSet::kSsse3:
      return (features & kX86Ssse3) != 0 ? &kSsse3UtfKernels : nullptr;
    case UtfKernelSet::kAvx2:
      return (features & kX86Avx2) != 0 ? &kAvx2UtfKernels : nullptr;
#if defined(VY_HAVE_AVX512_UTF_KERNELS)
    case UtfKernelSet::kAvx512:
      return (features & kX86Avx512) != 0 ? &kAvx512UtfKernels : nullptr;
#endif
    default:
      return nullptr;
  }
#else
  (void)set;
  return nullptr;
#endif
}

}  // namespace base
}  // namespace vy
