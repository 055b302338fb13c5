// VYFileStreamSeek: from the start, back from the end, or forward from the current position.
#include <stdint.h>
#include <stdio.h>

#include "VY_Tool.h"
#include "os/os.h"
#include "stream/stream_internal.h"

namespace vy {
namespace stream {
namespace {

// The seek from the end: `distance` bytes back from the end of the stream (1 .. totalSize).
// At a boundary the stream stands at the start of the later segment.
int32_t SeekFromEnd(VYFileStream &stream, int64_t distance) {
  if (stream.segmentCount <= 0 || distance <= 0 || distance > stream.totalSize) return -1;
  int64_t after = 0;  // bytes in the segments after segment i
  int32_t target = stream.segmentCount - 1;
  for (; target > 0; --target) {
    const int64_t size = stream.segmentSizes[target];
    if (distance <= after + size) break;
    after += size;
  }
  const int64_t back = distance - after;  // 1 .. size of the target
  if (vy::os::table().seek64(stream.segmentFiles[target], -back, SEEK_END) != 0) return -1;
  stream.segmentIndex = target;
  stream.segmentOffset = stream.segmentSizes[target] - back;
  stream.position = stream.totalSize - distance;
  return 0;
}

uint32_t SkipChunk(void *, FILE *file, uint32_t, uint32_t chunk) {
  vy::os::table().seek64(file, static_cast<int64_t>(chunk), SEEK_CUR);
  return chunk;
}

// The forward seek: the low 32 bits of `offset` as an unsigned distance, walked as a read
// would walk it, stopping at the end of the stream. Always succeeds.
int32_t SeekForward(VYFileStream &stream, int64_t offset) {
  if (AtEnd(stream)) return 0;
  const uint32_t distance = static_cast<uint32_t>(static_cast<uint64_t>(offset));
  const Mover mover = {SkipChunk, nullptr};
  Walk(stream, distance, mover);
  return 0;
}

}  // namespace

int32_t SeekFromStart(VYFileStream &stream, int64_t target) {
  if (target == 0) {
    RewindAll(stream);
    return 0;
  }
  if (target < 0 || target > stream.totalSize) return -1;
  // The first segment that ends at or after the target: at a boundary, the earlier one.
  int64_t before = 0;
  int32_t index = 0;
  for (; index < stream.segmentCount - 1; ++index) {
    const int64_t end = before + stream.segmentSizes[index];
    if (end >= target) break;
    before = end;
  }
  const int64_t offset = target - before;
  if (vy::os::table().seek64(stream.segmentFiles[index], offset, SEEK_SET) != 0) return -1;
  stream.segmentIndex = index;
  stream.segmentOffset = offset;
  stream.position = target;
  return 0;
}

int32_t SeekFromEndOrForward(VYFileStream &stream, int64_t offset, int32_t origin) {
  return origin == SEEK_END ? SeekFromEnd(stream, offset) : SeekForward(stream, offset);
}

}  // namespace stream
}  // namespace vy

extern "C" {

VY_API int32_t VY_CALL VYFileStreamSeek(VYFileStream *stream, int64_t offset, int32_t origin) {
  if (origin == SEEK_SET) return vy::stream::SeekFromStart(*stream, offset);
  return vy::stream::SeekFromEndOrForward(*stream, offset, origin);
}

}  // extern "C"
