// What the stream suites share: a set of segment files in a fresh folder, a stream opened over
// them, and a snapshot of the record's movable fields.
#ifndef VY_TESTS_STREAM_STREAM_FIXTURE_H
#define VY_TESTS_STREAM_STREAM_FIXTURE_H

#include <stdint.h>

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/test_support.h"

namespace vytest {

// Files holding the given contents, named seg0, seg1, ... in a folder of their own.
class SegmentFiles {
 public:
  explicit SegmentFiles(const std::vector<std::string> &contents) : contents_(contents) {
    for (size_t i = 0; i < contents.size(); ++i) {
      paths_.push_back(dir_.Join("seg" + std::to_string(i)));
      if (!WriteFile(paths_.back(), contents[i])) ADD_FAILURE() << "cannot write " << paths_[i];
    }
  }

  const std::vector<std::string> &paths() const { return paths_; }
  const std::vector<std::string> &contents() const { return contents_; }
  const TempDir &dir() const { return dir_; }

  // The stream's bytes: every file's content, in order.
  std::string Joined() const {
    std::string all;
    for (const std::string &content : contents_) all += content;
    return all;
  }

  // A new stream over the files, opened "rb"; the caller closes it.
  VYFileStream *Open() const {
    std::vector<const char *> list;
    for (const std::string &path : paths_) list.push_back(path.c_str());
    return VYFileStreamOpen(list.data(), static_cast<int32_t>(list.size()), "rb");
  }

 private:
  TempDir dir_;
  std::vector<std::string> contents_;
  std::vector<std::string> paths_;
};

// Closes a stream when it goes out of scope.
class StreamGuard {
 public:
  explicit StreamGuard(VYFileStream *stream) : stream_(stream) {}
  ~StreamGuard() { VYFileStreamClose(stream_); }
  StreamGuard(const StreamGuard &) = delete;
  StreamGuard &operator=(const StreamGuard &) = delete;
  VYFileStream *get() const { return stream_; }

 private:
  VYFileStream *stream_;
};

// Where a stream stands: segment, offset in it, absolute position.
struct Place {
  int32_t segment;
  int64_t offset;
  int64_t position;
  bool operator==(const Place &other) const {
    return segment == other.segment && offset == other.offset && position == other.position;
  }
};

inline std::ostream &operator<<(std::ostream &out, const Place &place) {
  return out << "{segment " << place.segment << ", offset " << place.offset << ", position "
             << place.position << "}";
}

inline Place PlaceOf(const VYFileStream *stream) {
  return {stream->segmentIndex, stream->segmentOffset, stream->position};
}

}  // namespace vytest

#endif  // VY_TESTS_STREAM_STREAM_FIXTURE_H
