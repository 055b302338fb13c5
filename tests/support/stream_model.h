// The concatenated stream as its rules describe it, kept in absolute positions, for the
// stream's model test and its fuzz target: where each operation leaves the stream and what it
// returns. The model knows the segments' sizes only; a caller that follows the bytes keeps
// them itself, and one that shortens a segment (a read that ended early) says so with Resize.
//
// The rules: the stream's bytes are the segments' bytes in order. A read or forward move of d
// bytes from position p covers min(d, total - p) bytes; when it covers all d it ends in the
// first segment, from the current one on, that ends at or after p + d, otherwise on the last
// segment; nothing moves at the end (the last segment at its size) or for d = 0. From the
// start, X = 0 rewinds, 0 < X <= total ends in the first segment that ends at or after X,
// anything else fails. From the end, 1 <= X <= total ends at total - X inside the segment that
// holds that byte, anything else fails. Any other origin moves forward. The lock seek from the
// start adds the locked position (and fails for X > total).
#ifndef VY_TESTS_SUPPORT_STREAM_MODEL_H
#define VY_TESTS_SUPPORT_STREAM_MODEL_H

#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "VY_Tool.h"

namespace vytest {

class StreamModel {
 public:
  StreamModel() = default;
  explicit StreamModel(const std::vector<int64_t> &sizes) : sizes_(sizes) { Layout(); }

  int32_t count() const { return static_cast<int32_t>(sizes_.size()); }
  int64_t total() const { return total_; }
  const std::vector<int64_t> &sizes() const { return sizes_; }
  const std::vector<int64_t> &starts() const { return starts_; }
  const std::vector<int64_t> &ends() const { return ends_; }

  // A segment turned out shorter (or was emptied): the later ones move up.
  void Resize(size_t segment, int64_t size) {
    sizes_[segment] = size;
    Layout();
  }

  // Where the stream stands, and the locked place.
  int32_t index = 0;
  int64_t offset = 0;
  int64_t position = 0;
  int64_t locked_position = 0;
  int32_t locked_index = 0;
  int64_t locked_offset = 0;
  bool rewound = true;  // every file stands at 0: after open, a rewind or a seek to 0

  // The end: on the last segment, at its size. No segments: always.
  bool AtEnd() const { return count() == 0 || (index == count() - 1 && offset == sizes_.back()); }

  // A read of size * count bytes (modulo 2^32, as the stream computes it): the bytes covered.
  uint32_t Read(uint32_t size, uint32_t count) {
    return Move(static_cast<uint32_t>(uint64_t{size} * count));
  }

  // A forward move by `distance` bytes, or to the end: the bytes covered.
  uint32_t Move(uint32_t distance) {
    if (AtEnd() || distance == 0) return 0;
    const int64_t moved = std::min<int64_t>(distance, total_ - position);
    const int64_t target = position + moved;
    int32_t segment = count() - 1;
    if (moved == distance) {
      segment = index;
      while (ends_[static_cast<size_t>(segment)] < target) ++segment;
    }
    Put(target, segment);
    return static_cast<uint32_t>(moved);
  }

  int32_t Seek(int64_t x, int32_t origin) {
    if (origin == 0) {
      if (x == 0) {
        Rewind();
        return 0;
      }
      if (x < 0 || x > total_) return -1;
      Put(x, StartTarget(x));
      return 0;
    }
    if (origin == 2) {
      if (count() == 0 || x < 1 || x > total_) return -1;
      Put(total_ - x, EndTarget(x));
      return 0;
    }
    Move(static_cast<uint32_t>(static_cast<uint64_t>(x)));
    return 0;
  }

  int32_t LockSeek(int64_t x, int32_t origin) {
    if (origin != 0) return Seek(x, origin);
    if (x > total_) return -1;  // then the sum lies beyond the end as well
    return Seek(x + locked_position, 0);
  }

  void Rewind() { index = 0, offset = 0, position = 0, rewound = true; }
  void Lock() { locked_position = position, locked_index = index, locked_offset = offset; }
  void Unlock() { locked_position = 0, locked_index = 0, locked_offset = 0; }

  // The segment a seek from the start to x (1 .. total) lands in: at a boundary the earlier.
  int32_t StartTarget(int64_t x) const {
    int32_t segment = 0;
    while (ends_[static_cast<size_t>(segment)] < x) ++segment;
    return segment;
  }

  // The segment a seek from the end by x (1 .. total) lands in: the one holding the byte.
  int32_t EndTarget(int64_t x) const {
    const int64_t target = total_ - x;
    int32_t segment = 0;
    while (!(starts_[static_cast<size_t>(segment)] <= target &&
             target < ends_[static_cast<size_t>(segment)]))
      ++segment;
    return segment;
  }

  // The stream stands at `target`, in `segment`.
  void Put(int64_t target, int32_t segment) {
    rewound = false;
    index = segment;
    offset = target - starts_[static_cast<size_t>(segment)];
    position = target;
  }

  // What of the stream's record differs from the model, "" when nothing does: the segments'
  // count and sizes, the total, where it stands, the locked place, the read slack, and what
  // VYFileStreamTell and VYFileStreamEOF answer.
  std::string Differences(const VYFileStream *stream) const {
    if (Matches(stream)) return std::string();
    std::ostringstream why;
    if (stream->segmentCount != count()) why << " segmentCount " << stream->segmentCount;
    if (stream->totalSize != total_) why << " totalSize " << stream->totalSize;
    for (int32_t i = 0; i < count() && i < stream->segmentCount; ++i) {
      if (stream->segmentSizes[i] != sizes_[static_cast<size_t>(i)]) {
        why << " segmentSizes[" << i << "] " << stream->segmentSizes[i];
      }
    }
    if (stream->position != position) why << " position " << stream->position;
    if (stream->segmentIndex != index) why << " segmentIndex " << stream->segmentIndex;
    if (stream->segmentOffset != offset) why << " segmentOffset " << stream->segmentOffset;
    if (stream->lockedPosition != locked_position) {
      why << " lockedPosition " << stream->lockedPosition;
    }
    if (stream->lockedSegmentIndex != locked_index) {
      why << " lockedSegmentIndex " << stream->lockedSegmentIndex;
    }
    if (stream->lockedSegmentOffset != locked_offset) {
      why << " lockedSegmentOffset " << stream->lockedSegmentOffset;
    }
    if (stream->readSlack != 0) why << " readSlack " << stream->readSlack;
    if (VYFileStreamTell(stream) != position) why << " Tell " << VYFileStreamTell(stream);
    if (VYFileStreamEOF(stream) != (AtEnd() ? 1 : 0)) why << " EOF " << VYFileStreamEOF(stream);
    return why.str();
  }

  // Whether nothing differs: the quick question, without the text.
  bool Matches(const VYFileStream *stream) const {
    if (stream->segmentCount != count() || stream->totalSize != total_) return false;
    for (int32_t i = 0; i < count(); ++i) {
      if (stream->segmentSizes[i] != sizes_[static_cast<size_t>(i)]) return false;
    }
    return stream->position == position && stream->segmentIndex == index &&
           stream->segmentOffset == offset && stream->lockedPosition == locked_position &&
           stream->lockedSegmentIndex == locked_index &&
           stream->lockedSegmentOffset == locked_offset && stream->readSlack == 0 &&
           VYFileStreamTell(stream) == position && VYFileStreamEOF(stream) == (AtEnd() ? 1 : 0);
  }

  // The model's own place, for a failure message.
  std::string Describe() const {
    std::ostringstream out;
    out << "segment " << index << ", offset " << offset << ", position " << position << ", locked "
        << locked_position << "/" << locked_index << "/" << locked_offset << ", eof "
        << (AtEnd() ? 1 : 0);
    return out.str();
  }

 private:
  void Layout() {
    starts_.resize(sizes_.size());
    ends_.resize(sizes_.size());
    total_ = 0;
    for (size_t i = 0; i < sizes_.size(); ++i) {
      starts_[i] = total_;
      total_ += sizes_[i];
      ends_[i] = total_;
    }
  }

  std::vector<int64_t> sizes_, starts_, ends_;
  int64_t total_ = 0;
};

}  // namespace vytest

#endif  // VY_TESTS_SUPPORT_STREAM_MODEL_H
