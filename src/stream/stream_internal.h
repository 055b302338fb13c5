// stream_internal.h -- what the stream exports share: the end test, the walk over the
// segments that the read and the forward seek make, and the positioning helpers.
#ifndef VY_STREAM_STREAM_INTERNAL_H
#define VY_STREAM_STREAM_INTERNAL_H

#include <stdint.h>

#include "VY_Tool.h"

namespace vy {
namespace stream {

// True when the stream stands at its end: on its last segment, at that segment's size. A
// stream of no segments always stands at its end. Only the last segment counts: the end of
// an earlier segment followed by empty ones is not the end yet.
bool AtEnd(const VYFileStream &stream);

// Moves bytes of one segment for the walk: `chunk` bytes from `file`, which stands where the
// walk wants them, to `taken` bytes into the walk's destination. Returns the bytes it
// actually moved (at most `chunk`); fewer stop the walk there.
struct Mover {
  uint32_t (*move)(void *context, FILE *file, uint32_t taken, uint32_t chunk);
  void *context;
};

// Walks the segments from the current one for `request` bytes, as the read and the forward
// seek do: the current segment offers what lies after segmentOffset and its file is used as
// it stands; each later segment's file is rewound first and offers its whole size. Stops
// when the request is met, at the end of the last segment, or at a segment that delivers
// less than it offered. The stream then stands in the last segment visited, at the offset
// reached there, and `position` has grown by the bytes moved, which are returned. A request
// of 0 visits nothing and changes nothing.
uint32_t Walk(VYFileStream &stream, uint32_t request, const Mover &mover);

// Rewinds every segment file and puts the stream at segment 0, offset 0, position 0.
void RewindAll(VYFileStream &stream);

// Seek from the start to `target` (0 .. totalSize); at a boundary the stream stands at the
// end of the earlier segment. 0, or -1 with nothing changed.
int32_t SeekFromStart(VYFileStream &stream, int64_t target);

// The seek shared by VYFileStreamSeek and VYFileStreamLockSeek for origins other than 0:
// origin 2 seeks back from the end, any other origin forward. 0, or -1 with nothing changed.
int32_t SeekFromEndOrForward(VYFileStream &stream, int64_t offset, int32_t origin);

}  // namespace stream
}  // namespace vy

#endif  // VY_STREAM_STREAM_INTERNAL_H
