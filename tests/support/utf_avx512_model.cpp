// The AVX-512 kernel set of the codec (src/base/utf_x86_avx512.cpp) compiled from the same
// operations and templates against SIMDe's portable model of the instructions, with the
// instructions that it lacks from avx512_model.h. Only the functions' attributes differ: here
// they ask for no instruction set, so the model's code runs on any x86-64 processor.
#include "support/utf_avx512_model.h"

#include <stdint.h>
#include <string.h>

#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>

#include "support/avx512_model.h"

#include "base/utf_kernels.h"
#include "base/utf_x86_tables.h"

namespace vy {
namespace base {
namespace avx512_model {
namespace {

using namespace utf_x86;  // the tables

#define VY_KERNEL
#define VY_HELPER inline __attribute__((always_inline))

#include "base/utf_x86_ops512.inc"
#include "base/utf_x86_nibble_check.inc"
#include "base/utf_x86_kernel_template.inc"
#include "base/utf_x86_shuffle_template.inc"

#undef VY_UTF_MASKED_COPIES
#undef VY_HELPER
#undef VY_KERNEL

}  // namespace

const UtfKernels kKernels = {Utf8Measure,  Utf8Decode,  Utf8DecodeWellFormed,
                             Utf16Measure, Utf16Length, Utf16Encode};

}  // namespace avx512_model
}  // namespace base
}  // namespace vy

namespace vytest {

const vy::base::UtfKernels &Avx512ModelUtfKernels() { return vy::base::avx512_model::kKernels; }

}  // namespace vytest
