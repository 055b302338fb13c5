// stream_internal.h -- what the stream exports share: the record as the library allocates it,
// the end test, the walk over the segments that the read and the forward seek make, and the
// positioning helpers.
#ifndef VY_STREAM_STREAM_INTERNAL_H
#define VY_STREAM_STREAM_INTERNAL_H

#include <stdint.h>
#include <stdio.h>

#include "VY_Tool.h"

namespace vy {
namespace stream {

// What the library knows of one segment besides the public fields.
struct Segment {
  // Where its file stood (as tell64 gives it) after the stream's own last move of it, which
  // is where the stream's offset in it lies; kUnknown when the platform could not tell. Kept
  // only where offsets may not be file offsets (TracksPlace).
  int64_t resumeAt;
  // Nonzero once its size has been set from the bytes its file delivered (the file ended
  // early, or failed). Its offsets then count delivered bytes, which need not be file offsets
  // (the Windows runtime's text mode drops the CR of each CR LF and stops at 0x1A), so a
  // place in it is reached by reading from its start, never by a seek.
  unsigned char sizedByReading;
};

const int64_t kUnknown = -1;

// The stdio buffer of each segment file, the size both runtimes give a disk file by default.
// One block holds them all: a file's own buffer would be allocated when open first moves it,
// one heap block per file, and a stream over many small files would then make the heap grow
// and shrink by all of them on every open and close.
const size_t kFileBuffer = 4096;

// What VYFileStreamOpen allocates: the host's record first, so that a pointer to it is a
// pointer to this, then what only the library reads.
struct Record {
  VYFileStream stream;
  Segment *segments;  // one per segment
  char *buffers;      // the segment files' stdio buffers, kFileBuffer bytes each
  // Nonzero for a mode without 'b': the runtime may translate what a read delivers (the
  // Windows runtime's text mode does), so that a read's offsets need not be file offsets.
  unsigned char translated;
};

inline Record &RecordOf(VYFileStream &stream) { return reinterpret_cast<Record &>(stream); }

inline Segment &SegmentOf(VYFileStream &stream, int32_t segment) {
  return RecordOf(stream).segments[segment];
}

inline bool SizedByReading(const VYFileStream &stream, int32_t segment) {
  return reinterpret_cast<const Record &>(stream).segments[segment].sizedByReading != 0;
}

// True when the segment's offsets may not be file offsets, so that its file is put back in
// place from resumeAt: sized by reading, or opened in a mode that may translate.
inline bool TracksPlace(const VYFileStream &stream, int32_t segment) {
  return reinterpret_cast<const Record &>(stream).translated != 0 ||
         SizedByReading(stream, segment);
}

// Rewinds the segment's file.
void RewindSegment(VYFileStream &stream, int32_t segment);

// Puts the current segment's file where the stream stands in it, whatever was done to the
// file since the stream last moved it (the host may read or move the files of segmentFiles):
// a rewind at offset 0, else a seek to the offset; where offsets may not be file offsets
// (TracksPlace) a seek to where the stream's own last move left the file unless it stands
// there still, or, where that is unknown, a rewind and a read up to the offset. 0, or -1 when the
// file cannot be put there (nothing else changes).
int32_t PlaceCurrent(VYFileStream &stream);

// True when the stream stands at its end: on its last segment, at that segment's size. A
// stream of no segments always stands at its end. Only the last segment counts: the end of
// an earlier segment followed by empty ones is not the end yet.
bool AtEnd(const VYFileStream &stream);

// Moves bytes of one segment for the walk: `chunk` bytes from `file`, which stands where the
// walk wants them, to `taken` bytes into the walk's destination. `by_reading` is set for a
// segment sized by reading, which only a read may move through. Returns the bytes it
// actually moved (at most `chunk`); fewer mean that the file ended or failed there.
struct Mover {
  uint32_t (*move)(void *context, FILE *file, bool by_reading, uint32_t taken, uint32_t chunk);
  void *context;
};

// Walks the segments from the current one for `request` bytes, as the read and the forward
// seek do: the current segment offers what lies after segmentOffset, and its file is put
// there first (PlaceCurrent) unless `placed` says the caller has just done so; each later
// segment's file is rewound first and offers its whole size. When the current file cannot
// be put in place the walk moves nothing and changes nothing. Stops
// when the request is met or at the end of the last segment. A segment that moves fewer
// bytes than it offered is as long as what it moved from then on (its size and totalSize
// shrink, and it is sized by reading); after the end of its file the walk goes on with the
// next segment, after a read error the stream ends there (every later segment's size becomes
// 0 and the stream stands on the last one). The stream then stands in the last segment
// visited, at the offset reached there, and `position` has grown by the bytes moved, which
// are returned. A request of 0 visits nothing and changes nothing.
uint32_t Walk(VYFileStream &stream, uint32_t request, const Mover &mover, bool placed);

// Moves on `chunk` bytes by reading them and dropping them; the bytes moved.
uint32_t SkipByReading(FILE *file, uint32_t chunk);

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
