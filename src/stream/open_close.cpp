// VYFileStreamOpen and VYFileStreamClose: building a stream over a list of files, measuring
// each segment once, and taking it down again.
#include <stdint.h>
#include <stdio.h>

#include "VY_Tool.h"
#include "common/heap.h"
#include "stream/stream_internal.h"

namespace {

using vy::stream::Record;
using vy::stream::Segment;

// Closes the files opened so far and releases the arrays and the record. Slots of files not
// yet opened are null and skipped. The files close last opened first: the C library on Linux
// keeps its open files in a list that a close searches from the newest, so closing in the
// order of opening would search past every later file, and a stream of n files would cost
// n * n / 2 steps to close.
void Destroy(VYFileStream *stream) {
  const vy::os::Table &os = vy::os::table();
  if (stream->segmentFiles != nullptr) {
    for (int32_t i = stream->segmentCount; i-- > 0;) {
      if (stream->segmentFiles[i] != nullptr) os.fclose(stream->segmentFiles[i]);
    }
  }
  vy::common::Release(stream->segmentSizes);
  vy::common::Release(stream->segmentFiles);
  Record &record = vy::stream::RecordOf(*stream);
  vy::common::Release(record.segments);
  vy::common::Release(record.buffers);  // after the files that used them are closed
  vy::common::Release(&record);
}

// The size in bytes of a file that is not a regular one (a device), by moving to its end; the
// file is rewound afterwards. -1 when the file cannot be positioned or its position not read.
// Each file is put in place before the stream reads from it, so where this leaves it does not
// matter to the stream.
int64_t MeasureByMoving(FILE *file) {
  const vy::os::Table &os = vy::os::table();
  if (os.seek64(file, 0, SEEK_END) != 0) return -1;
  const int64_t size = os.tell64(file);
  os.rewind(file);
  return size;
}

}  // namespace

extern "C" {

VY_API VYFileStream *VY_CALL VYFileStreamOpen(const char *const *paths, int32_t count,
                                              const char *mode) {
  if (count < 0 || (count > 0 && paths == nullptr)) return nullptr;
  auto *record = static_cast<Record *>(vy::common::AllocZeroed(sizeof(Record)));
  if (record == nullptr) return nullptr;
  VYFileStream *stream = &record->stream;
  if (count == 0) return stream;  // no segments: no arrays either

  const size_t slots = static_cast<size_t>(count);
  if (slots > SIZE_MAX / vy::stream::kFileBuffer) {  // the largest of the slot sizes
    Destroy(stream);
    return nullptr;
  }
  stream->segmentFiles = static_cast<FILE **>(vy::common::AllocZeroed(slots * sizeof(FILE *)));
  stream->segmentSizes = static_cast<int64_t *>(vy::common::AllocZeroed(slots * sizeof(int64_t)));
  record->segments = static_cast<Segment *>(vy::common::AllocZeroed(slots * sizeof(Segment)));
  record->buffers = static_cast<char *>(vy::common::Alloc(slots * vy::stream::kFileBuffer));
  if (stream->segmentFiles == nullptr || stream->segmentSizes == nullptr ||
      record->segments == nullptr || record->buffers == nullptr) {
    Destroy(stream);
    return nullptr;
  }
  stream->segmentCount = count;
  record->translated = 1;
  for (const char *c = mode; c != nullptr && *c != '\0'; ++c) {
    if (*c == 'b') record->translated = 0;
  }

  const vy::os::Table &os = vy::os::table();
  // A regular file's size comes with its open (stored in segmentSizes until all are open); the
  // others are measured once every file is open.
  for (int32_t i = 0; i < count; ++i) {
    int64_t regular = -1;
    stream->segmentFiles[i] =
        paths[i] == nullptr ? nullptr : os.open_narrow(paths[i], mode, &regular);
    stream->segmentSizes[i] = regular;
    if (stream->segmentFiles[i] == nullptr) {
      Destroy(stream);
      return nullptr;
    }
    // A file the runtime refuses the buffer for keeps a buffer of its own.
    os.setvbuf(stream->segmentFiles[i],
               record->buffers + static_cast<size_t>(i) * vy::stream::kFileBuffer, _IOFBF,
               vy::stream::kFileBuffer);
  }
  for (int32_t i = 0; i < count; ++i) {
    const int64_t size = stream->segmentSizes[i] >= 0 ? stream->segmentSizes[i]
                                                      : MeasureByMoving(stream->segmentFiles[i]);
    if (size < 0 || size > INT64_MAX - stream->totalSize) {
      Destroy(stream);
      return nullptr;
    }
    stream->segmentSizes[i] = size;
    stream->totalSize += size;
  }
  return stream;
}

VY_API void VY_CALL VYFileStreamClose(VYFileStream *stream) {
  if (stream != nullptr) Destroy(stream);
}

}  // extern "C"
