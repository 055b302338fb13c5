// The frame exports: releasing blocks, the byte order and the copyright notice.
#include <string.h>

#include "VY_Tool.h"
#include "common/heap.h"
#include "frame/notice.h"

namespace {

constexpr char kCopyright[] = VY_TOOL_NOTICE;
static_assert(sizeof(kCopyright) - 1 == 48, "the notice is 48 characters");

#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__)
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "little-endian targets only");
#endif

}  // namespace

extern "C" {

VY_API void VY_CALL VYCallStdFree(void *block) { vy::common::Release(block); }

VY_API int32_t VY_CALL VYIsLittleEndian(void) { return 1; }

VY_API char *VY_CALL VYGetToolCopyright(void) {
  return vy::common::DupBytes(kCopyright, sizeof(kCopyright) - 1);
}

}  // extern "C"
