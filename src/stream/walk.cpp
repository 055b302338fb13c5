// The walk over the segments that the read and the forward seek share.
#include <stdint.h>
#include <stdio.h>

#include "VY_Tool.h"
#include "os/os.h"
#include "stream/stream_internal.h"

namespace vy {
namespace stream {

uint32_t Walk(VYFileStream &stream, uint32_t request, const Mover &mover) {
  if (request == 0 || stream.segmentCount <= 0) return 0;
  const os::Table &os = os::table();
  const int32_t first = stream.segmentIndex;
  uint32_t taken = 0;
  int32_t last = first;
  int64_t reached = stream.segmentOffset;  // the offset reached in the last segment visited
  for (int32_t i = first; i < stream.segmentCount && taken < request; ++i) {
    FILE *file = stream.segmentFiles[i];
    int64_t start = 0;
    if (i == first) {
      start = stream.segmentOffset;  // the current file already stands there
    } else {
      os.rewind(file);
    }
    const int64_t offered = stream.segmentSizes[i] - start;
    const uint32_t wanted = request - taken;
    uint32_t chunk = wanted;
    if (offered <= 0) {
      chunk = 0;
    } else if (offered < static_cast<int64_t>(wanted)) {
      chunk = static_cast<uint32_t>(offered);
    }
    uint32_t moved = chunk == 0 ? 0 : mover.move(mover.context, file, taken, chunk);
    if (moved > chunk) moved = chunk;
    taken += moved;
    last = i;
    reached = start + moved;
    if (moved < chunk) {
      // The file gave less than it had at open (it shrank, or failed). Stop here, with the
      // file put back where the record says it stands; this also clears its end flag.
      os.seek64(file, reached, SEEK_SET);
      break;
    }
  }
  stream.segmentIndex = last;
  stream.segmentOffset = reached;
  stream.position += taken;
  return taken;
}

}  // namespace stream
}  // namespace vy
