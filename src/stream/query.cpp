// VYFileStreamTell, VYFileStreamEOF and VYFileStreamRewind, with the end test and the rewind
// that the read and the seeks share.
#include <stdint.h>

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

void RewindAll(VYFileStream &stream) {
  const os::Table &os = os::table();
  for (int32_t i = 0; i < stream.segmentCount; ++i) os.rewind(stream.segmentFiles[i]);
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
