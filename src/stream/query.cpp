// VYFileStreamTell, VYFileStreamEOF and VYFileStreamRewind, with the end test and the moves
// of a segment's file that the read and the seeks share.
#include <stdint.h>
#include <stdio.h>

#include "VY_Tool.h"
#include "os/os.h"
#include "stream/stream_internal.h"

namespace vy {
namespace stream {

bool AtEnd(const VYFileStream &stream) {
  if (stream.segmentCount <= 0) return true;
  const int64_t next = static_cast<int64_t>(stream.segmentIndex) + 1;
  return next >= stream.segmentCount &&
         stream.segmentOffset == stream.segmentSizes[stream.segmentIndex];
}

void RewindSegment(VYFileStream &stream, int32_t segment) {
  Segment &state = SegmentOf(stream, segment);
  if (state.standsAt == 0) return;
  vy::os::table().rewind(stream.segmentFiles[segment]);
  state.standsAt = 0;
}

int32_t SeekSegment(VYFileStream &stream, int32_t segment, int64_t offset) {
  Segment &state = SegmentOf(stream, segment);
  if (state.standsAt == offset) return 0;
  if (vy::os::table().seek64(stream.segmentFiles[segment], offset, SEEK_SET) != 0) {
    state.standsAt = kUnknown;
    return -1;
  }
  // A seek clears the end-of-file indicator but not the error indicator: only a file whose
  // indicators were clear before is known to stand somewhere now.
  if (state.standsAt != kUnknown) state.standsAt = offset;
  return 0;
}

void RewindAll(VYFileStream &stream) {
  for (int32_t i = 0; i < stream.segmentCount; ++i) RewindSegment(stream, i);
  stream.segmentIndex = 0;
  stream.segmentOffset = 0;
  stream.position = 0;
}

}  // namespace stream
}  // namespace vy

extern "C" {

VY_API int64_t VY_CALL VYFileStreamTell(const VYFileStream *stream) { return stream->position; }

VY_API int32_t VY_CALL VYFileStreamEOF(const VYFileStream *stream) {
  return vy::stream::AtEnd(*stream) ? 1 : 0;
}

VY_API void VY_CALL VYFileStreamRewind(VYFileStream *stream) { vy::stream::RewindAll(*stream); }

}  // extern "C"
