// VYFileStreamSeek: from the start, back from the end, or forward from the current position.
//
// The seeks position by the record: the sizes measured at open, or the sizes set from what a
// segment delivered. A seek moves files with fseek and reads nothing, so it cannot see that a
// file shrank; the next read from such a place finds the end early and sets the size then.
// The one exception is a segment already sized by reading: its offsets count delivered
// bytes, so a seek into it or through it reads its way there from the segment's start, and
// that read sets the size again, as any read does, if the file has shrunk further.
#include <stdint.h>
#include <stdio.h>

#include "VY_Tool.h"
#include "os/os.h"
#include "stream/stream_internal.h"

namespace vy {
namespace stream {
namespace {

uint32_t SkipChunk(void *, FILE *file, bool by_reading, uint32_t, uint32_t chunk) {
  if (by_reading) return SkipByReading(file, chunk);
  vy::os::table().seek64(file, static_cast<int64_t>(chunk), SEEK_CUR);
  return chunk;
}

const Mover kSkip = {SkipChunk, nullptr};

// Puts the stream at `offset` (0 .. its size) in segment `segment`, which starts at position
// `before`: one fseek from the file's start, or for a segment sized by reading an fseek to 0
// and a walk by reading from there. 0, or -1 when the platform refuses the fseek, and then
// nothing has changed.
int32_t Enter(VYFileStream &stream, int32_t segment, int64_t offset, int64_t before) {
  const bool by_reading = SizedByReading(stream, segment);
  const int64_t at = by_reading ? 0 : offset;
  if (vy::os::table().seek64(stream.segmentFiles[segment], at, SEEK_SET) != 0) return -1;
  SegmentOf(stream, segment).resumeAt = at;  // a file offset
  stream.segmentIndex = segment;
  stream.segmentOffset = at;
  stream.position = before + at;
  int64_t left = offset - at;
  while (left > 0) {
    const uint32_t step = left > INT32_MAX ? INT32_MAX : static_cast<uint32_t>(left);
    const uint32_t moved = Walk(stream, step, kSkip, true);
    if (moved < step) break;  // it has shrunk further: the walk went on as a read does
    left -= moved;
  }
  return 0;
}

// The seek from the end: `distance` bytes back from the end of the stream (1 .. totalSize).
// At a boundary the stream stands at the start of the later segment. The target file is
// moved to the offset the record gives, counted from its start: a file that has grown since
// would put its new bytes where the record's last bytes are.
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
  const int64_t offset = stream.segmentSizes[target] - back;
  return Enter(stream, target, offset, stream.totalSize - distance - offset);
}

// The forward seek: the low 32 bits of `offset` as an unsigned distance, walked as a read
// would walk it, stopping at the end of the stream. Always succeeds.
int32_t SeekForward(VYFileStream &stream, int64_t offset) {
  if (AtEnd(stream)) return 0;
  const uint32_t distance = static_cast<uint32_t>(static_cast<uint64_t>(offset));
  Walk(stream, distance, kSkip, false);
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
  return Enter(stream, index, target - before, before);
}

int32_t SeekFromEndOrForward(VYFileStream &stream, int64_t offset, int32_t origin) {
  return origin == VY_SEEK_END ? SeekFromEnd(stream, offset) : SeekForward(stream, offset);
}

}  // namespace stream
}  // namespace vy

extern "C" {

VY_API int32_t VY_CALL VYFileStreamSeek(VYFileStream *stream, int64_t offset, int32_t origin) {
  if (stream == nullptr) return -1;
  if (origin == VY_SEEK_SET) return vy::stream::SeekFromStart(*stream, offset);
  return vy::stream::SeekFromEndOrForward(*stream, offset, origin);
}

}  // extern "C"
