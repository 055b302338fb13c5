// What the stream suites share: a set of segment files in a fresh folder, a stream opened over
// them, and a snapshot of the record's movable fields.
#ifndef VY_TESTS_STREAM_STREAM_FIXTURE_H
#define VY_TESTS_STREAM_STREAM_FIXTURE_H

#include <stdint.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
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

// True when the folder's disk keeps holes: a sparse file of 256 MiB takes (almost) none of its
// space. Segments of several GiB are sparse files; on a disk without holes they would be data.
inline bool KeepsHoles(const TempDir &dir) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::u8path(dir.path());
  const fs::path probe = folder / "probe";
  std::error_code error;
  const auto before = fs::space(folder, error).available;
  if (!WriteFile(dir.Join("probe"), "")) return false;
  fs::resize_file(probe, 256u << 20, error);
  const auto after = fs::space(folder, error).available;
  fs::remove(probe, error);
  return !(before > after && before - after > (128u << 20));
}

// Makes the file at the UTF-8 path `size` bytes long, all holes but for the marker bytes
// (offset, value); false on failure.
inline bool WriteSparseFile(const std::string &path, int64_t size,
                            const std::vector<std::pair<int64_t, char>> &markers) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!WriteFile(path, "")) return false;
  fs::resize_file(fs::u8path(path), static_cast<uintmax_t>(size), error);
  if (error) return false;
  std::fstream out(fs::u8path(path), std::ios::in | std::ios::out | std::ios::binary);
  for (const auto &marker : markers) {
    out.seekp(static_cast<std::streamoff>(marker.first));
    out.put(marker.second);
  }
  out.close();
  return !out.fail() && fs::file_size(fs::u8path(path), error) == static_cast<uintmax_t>(size);
}

}  // namespace vytest

#endif  // VY_TESTS_STREAM_STREAM_FIXTURE_H
