// VYUtf82Unicode and VYUnicode2Utf8: whole-text conversions into new blocks.
#include <string.h>

#include "VY_Tool.h"
#include "base/utf.h"
#include "common/heap.h"

extern "C" {

VY_API VYWChar *VY_CALL VYUtf82Unicode(const char *text, int32_t *length) {
  if (length != nullptr) *length = 0;
  if (text == nullptr || text[0] == '\0') return nullptr;
  const vy::os::Table &os = vy::os::table();
  size_t measured = vy::base::kUnmeasured;  // by the size query, for the conversion
  const int units = os.utf8_to_utf16(text, &measured, nullptr, 0);
  if (units <= 0) return nullptr;
  const size_t bytes = static_cast<size_t>(units) * sizeof(VYWChar);
  auto *block = static_cast<VYWChar *>(vy::common::Alloc(bytes));
  if (block == nullptr) return nullptr;
  // The conversion writes every unit, terminator included; a block it could not fill, or
  // one it left without its terminator, is handed out as the empty text rather than as
  // uninitialised memory or a text that runs past its block.
  if (os.utf8_to_utf16(text, &measured, block, units) != units || block[units - 1] != 0) {
    memset(block, 0, bytes);
  }
  if (length != nullptr) *length = units - 1;
  return block;
}

VY_API char *VY_CALL VYUnicode2Utf8(const VYWChar *text) {
  const vy::os::Table &os = vy::os::table();
  size_t measured = vy::base::kUnmeasured;  // by the size query, for the conversion
  const int bytes = text == nullptr ? 0 : os.utf16_to_utf8(text, &measured, nullptr, 0);
  const size_t size = bytes > 0 ? static_cast<size_t>(bytes) : 0;
  auto *block = static_cast<char *>(vy::common::Alloc(size + 1));
  if (block == nullptr) return nullptr;
  if (size == 0 || os.utf16_to_utf8(text, &measured, block, bytes) != bytes) {
    memset(block, 0, size + 1);
  } else {
    block[size] = '\0';  // the spare byte behind the terminator
  }
  return block;
}

}  // extern "C"
