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
  vy::os::table().rewind(stream.segmentFiles[segment]);
  SegmentOf(stream, segment).resumeAt = 0;
}

int32_t PlaceCurrent(VYFileStream &stream) {
  const vy::os::Table &os = vy::os::table();
  const int32_t segment = stream.segmentIndex;
  FILE *file = stream.segmentFiles[segment];
  const int64_t offset = stream.segmentOffset;
  if (offset == 0) {  // a rewind clears the error indicator too
    RewindSegment(stream, segment);
    return 0;
  }
  Segment &state = SegmentOf(stream, segment);
  if (!TracksPlace(stream, segment)) return os.seek64(file, offset, SEEK_SET) == 0 ? 0 : -1;
  if (state.resumeAt != kUnknown) {
    // A file that stands where the stream left it keeps its buffer: in text mode a place the
    // runtime's tell gives after a 0x1A need not lead back to the same bytes.
    if (os.tell64(file) == state.resumeAt) return 0;
    return os.seek64(file, state.resumeAt, SEEK_SET) == 0 ? 0 : -1;
  }
  os.rewind(file);
  for (int64_t left = offset; left > 0;) {
    const uint32_t step = left > INT32_MAX ? INT32_MAX : static_cast<uint32_t>(left);
    if (SkipByReading(file, step) != step) return -1;  // it has shrunk further
    left -= step;
  }
  state.resumeAt = os.tell64(file);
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

// A null stream answers as a stream of no segments does: position 0, always at its end.
VY_API int64_t VY_CALL VYFileStreamTell(const VYFileStream *stream) {
  return stream == nullptr ? 0 : stream->position;
}

VY_API int32_t VY_CALL VYFileStreamEOF(const VYFileStream *stream) {
  return stream == nullptr || vy::stream::AtEnd(*stream) ? 1 : 0;
}

VY_API void VY_CALL VYFileStreamRewind(VYFileStream *stream) {
  if (stream != nullptr) vy::stream::RewindAll(*stream);
}

}  // extern "C"
