// VYCreateFixSizeFile: a file of an exact length, every byte 0x01.
#include <string.h>

#include "VY_Tool.h"
#include "common/heap.h"
#include "os/os.h"

namespace {

constexpr unsigned char kFill = 0x01;
constexpr size_t kBlockSize = size_t{1024} * 1024;  // one write of the stream per block
constexpr size_t kFallbackSize = 512;               // used when the block cannot be allocated

}  // namespace

extern "C" {

VY_API int32_t VY_CALL VYCreateFixSizeFile(const char *path, uint64_t count) {
  if (path == nullptr) return 0;
  const vy::os::Table &os = vy::os::table();
  FILE *file = os.open_narrow_shared_write(path);  // the narrow name, unconverted
  if (file == nullptr) return 0;

  // Room for the whole file before the first write, the length left as it is: the file system
  // lays the file out at once instead of finding space write by write. Without it the writes
  // find their space as they go.
  const bool reserved = count != 0 && os.reserve_space(file, count) == 0;

  // A block no longer than the file needs; small files, and an exhausted heap, use the small
  // one on the stack.
  unsigned char fallback[kFallbackSize];
  size_t block_size = count < kBlockSize ? static_cast<size_t>(count) : kBlockSize;
  auto *block = static_cast<unsigned char *>(
      block_size > kFallbackSize ? vy::common::Alloc(block_size) : nullptr);
  if (block == nullptr) {
    block = fallback;
    block_size = kFallbackSize;
  }
  memset(block, kFill, block_size);

  uint64_t remaining = count;
  while (remaining != 0) {
    const size_t chunk = remaining < block_size ? static_cast<size_t>(remaining) : block_size;
    // A failed write (a full disk, a size limit) ends the fill: the file keeps what was written.
    if (os.fwrite(block, 1, chunk, file) != chunk) break;
    remaining -= chunk;
  }
  // A fill that stopped short leaves a file of the bytes written and no room held beyond them.
  if (reserved && remaining != 0) os.reserve_space(file, 0);
  os.fclose(file);
  if (block != fallback) vy::common::Release(block);
  return 0;
}

}  // extern "C"
