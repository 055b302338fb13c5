// The start-offset lock: a saved position that VYFileStreamLockSeek counts seeks from the
// start from. It is a base for offsets, not a thread lock.
#include <stdint.h>
#include <stdio.h>

#include "VY_Tool.h"
#include "stream/stream_internal.h"

extern "C" {

VY_API void VY_CALL VYFileStreamLockStartOffset(VYFileStream *stream) {
  if (stream == nullptr) return;
  stream->lockedPosition = stream->position;
  stream->lockedSegmentIndex = stream->segmentIndex;
  stream->lockedSegmentOffset = stream->segmentOffset;
}

VY_API void VY_CALL VYFileStreamUnlockStartOffset(VYFileStream *stream) {
  if (stream == nullptr) return;
  stream->lockedPosition = 0;
  stream->lockedSegmentIndex = 0;
  stream->lockedSegmentOffset = 0;
}

// The lock is a base for seeks only: a read under it is a plain read.
VY_API uint32_t VY_CALL VYFileStreamLockRead(void *dest, uint32_t size, uint32_t count,
                                             VYFileStream *stream) {
  return VYFileStreamRead(dest, size, count, stream);
}

VY_API int32_t VY_CALL VYFileStreamLockSeek(VYFileStream *stream, int64_t offset, int32_t origin) {
  if (stream == nullptr) return -1;
  if (origin != VY_SEEK_SET) return vy::stream::SeekFromEndOrForward(*stream, offset, origin);
  // The target is offset + the locked base. The base is a position (0 .. totalSize), so a
  // sum too large for 64 bits lies beyond the end in any case.
  const int64_t base = stream->lockedPosition;
  if (base > 0 && offset > INT64_MAX - base) return -1;
  if (base < 0 && offset < INT64_MIN - base) return -1;
  return vy::stream::SeekFromStart(*stream, offset + base);
}

}  // extern "C"
