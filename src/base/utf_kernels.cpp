// The choice of the UTF kernels: the fastest set the processor runs, made at the first
// conversion and kept. The pointer starts null, so the choice needs no start-up code (the
// Windows DLL runs none); threads that make it at the same time make the same one.
#include <atomic>

#include "base/utf_kernels.h"

namespace vy {
namespace base {
namespace {

std::atomic<const UtfKernels *> g_active{nullptr};

const UtfKernels *Fastest() {
  for (int set = kUtfKernelSetCount - 1; set > static_cast<int>(UtfKernelSet::kScalar); --set) {
    if (const UtfKernels *kernels = X86UtfKernels(static_cast<UtfKernelSet>(set))) return kernels;
  }
  return &kReferenceUtfKernels;
}

}  // namespace

const UtfKernels &ActiveUtfKernels() {
  const UtfKernels *active = g_active.load(std::memory_order_acquire);
  if (active != nullptr) return *active;
  const UtfKernels *fastest = Fastest();
  // A set that a test chose in the meantime stays.
  return g_active.compare_exchange_strong(active, fastest, std::memory_order_acq_rel) ? *fastest
                                                                                      : *active;
}

bool UseUtfKernelSetForTests(UtfKernelSet set) {
  const UtfKernels *kernels =
      set == UtfKernelSet::kScalar ? &kReferenceUtfKernels : X86UtfKernels(set);
  if (kernels == nullptr) return false;
  g_active.store(kernels, std::memory_order_release);
  return true;
}

void UseUtfKernelsForTests(const UtfKernels &kernels) {
  g_active.store(&kernels, std::memory_order_release);
}

}  // namespace base
}  // namespace vy
