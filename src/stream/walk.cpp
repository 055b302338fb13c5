// The walk over the segments that the read and the forward seek share, and the sizes it sets
// from what a segment's file really delivers.
#include <stdint.h>
#include <stdio.h>

#include "VY_Tool.h"
#include "os/os.h"
#include "stream/stream_internal.h"

namespace vy {
namespace stream {
namespace {

// The block on the stack that a skip by reading reads through: one page, small enough for
// any thread's stack, large enough that a skip is few reads.
constexpr uint32_t kSkipBlockBytes = 4096;

// Segment `segment` is `size` bytes long from now on: what its file delivered.
void Shorten(VYFileStream &stream, int32_t segment, int64_t size) {
  stream.totalSize -= stream.segmentSizes[segment] - size;
  stream.segmentSizes[segment] = size;
  SegmentOf(stream, segment).sizedByReading = 1;
}

// Nothing after segment `segment` can be read any more: every later segment is empty.
void EndAfter(VYFileStream &stream, int32_t segment) {
  for (int32_t i = segment + 1; i < stream.segmentCount; ++i) {
    stream.totalSize -= stream.segmentSizes[i];
    stream.segmentSizes[i] = 0;
  }
}

}  // namespace

uint32_t Walk(VYFileStream &stream, uint32_t request, const Mover &mover, bool placed) {
  if (request == 0 || stream.segmentCount <= 0) return 0;
  const os::Table &os = os::table();
  const int32_t first = stream.segmentIndex;
  uint32_t taken = 0;
  int32_t last = first;
  int64_t reached = stream.segmentOffset;  // the offset reached in the last segment visited
  for (int32_t i = first; i < stream.segmentCount && taken < request; ++i) {
    FILE *file = stream.segmentFiles[i];
    const int64_t start = i == first ? stream.segmentOffset : 0;
    if (i != first) RewindSegment(stream, i);
    const int64_t offered = stream.segmentSizes[i] - start;
    const uint32_t wanted = request - taken;
    uint32_t chunk = wanted;
    if (offered <= 0) {
      chunk = 0;
    } else if (offered < static_cast<int64_t>(wanted)) {
      chunk = static_cast<uint32_t>(offered);
    }
    // Nothing has changed yet when the current file cannot be put in place.
    if (i == first && chunk > 0 && !placed && PlaceCurrent(stream) != 0) return 0;
    uint32_t moved = 0;
    if (chunk > 0) moved = mover.move(mover.context, file, SizedByReading(stream, i), taken, chunk);
    if (moved > chunk) moved = chunk;
    taken += moved;
    last = i;
    reached = start + moved;
    if (moved < chunk) {
      // The file ended before the size the record gives (it shrank, or the runtime's text
      // mode delivers fewer bytes than the file holds), or it failed. Either way the segment
      // holds what it delivered, so that no byte is counted that was not handed out and the
      // stream can reach its end. The file stands after the last byte it delivered, which is
      // where the record now says it stands.
      const bool failed = os.ferror(file) != 0;
      Shorten(stream, i, reached);
      SegmentOf(stream, i).resumeAt = os.tell64(file);
      if (failed) {
        // A failing file ends the stream here; its end is on the last segment, and the
        // empty segments in between hold nothing to read.
        EndAfter(stream, i);
        if (i + 1 < stream.segmentCount) {
          last = stream.segmentCount - 1;
          reached = 0;
          RewindSegment(stream, last);
        }
        break;
      }
    } else if (chunk > 0 && TracksPlace(stream, i)) {
      SegmentOf(stream, i).resumeAt = os.tell64(file);
    }
  }
  stream.segmentIndex = last;
  stream.segmentOffset = reached;
  stream.position += taken;
  return taken;
}

uint32_t SkipByReading(FILE *file, uint32_t chunk) {
  unsigned char scratch[kSkipBlockBytes];
  uint32_t done = 0;
  while (done < chunk) {
    const uint32_t left = chunk - done;
    const uint32_t piece = left < sizeof scratch ? left : static_cast<uint32_t>(sizeof scratch);
    const uint32_t got = static_cast<uint32_t>(vy::os::table().fread(scratch, 1, piece, file));
    done += got < piece ? got : piece;
    if (got < piece) break;
  }
  return done;
}

}  // namespace stream
}  // namespace vy
