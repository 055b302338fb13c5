// Streams that cannot be built, files that change under an open stream or read in text mode,
// and a segment far beyond 32-bit offsets.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "stream/stream_fixture.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using vytest::Place;
using vytest::PlaceOf;
using vytest::SegmentFiles;
using vytest::StreamGuard;
using vytest::TempDir;
#if defined(__linux__)
using vytest::OpenDescriptors;
#endif

// Entries of a path list for an open that must fail.
enum Entry : int { kFile0 = 0, kFile1 = 1, kFile2 = 2, kNull = -1, kMissing = -2, kFolder = -3 };

struct OpenFailure {
  const char *name;
  std::vector<int> entries;
  int32_t count;  // -1000: the number of entries
  bool null_list;
};

const int32_t kEntries = -1000;

const OpenFailure kOpenFailures[] = {
    {"NegativeCount", {kFile0, kFile1}, -1, false},
    {"MostNegativeCount", {kFile0}, INT32_MIN, false},
    {"NullListWithACount", {}, 2, true},
    {"NullPathFirst", {kNull, kFile0, kFile2}, kEntries, false},
    {"NullPathAfterOpenedOnes", {kFile0, kFile1, kNull}, kEntries, false},
    {"MissingFileAfterOpenedOnes", {kFile0, kFile1, kMissing}, kEntries, false},
    {"MissingFileBetweenOpenedOnes", {kFile0, kMissing, kFile2}, kEntries, false},
    {"FolderAfterOpenedOnes", {kFile0, kFile2, kFolder}, kEntries, false},
    {"FolderOnly", {kFolder}, kEntries, false},
};

class StreamOpenFailure : public ::testing::TestWithParam<OpenFailure> {};

TEST_P(StreamOpenFailure, GivesNullAndLeavesNoFileOpen) {
  const OpenFailure &c = GetParam();
  SegmentFiles files({"ABCDE", "", "abcdefg"});
  const std::string missing = files.dir().Join("missing");
  std::vector<const char *> list;
  for (int entry : c.entries) {
    switch (entry) {
      case kNull:
        list.push_back(nullptr);
        break;
      case kMissing:
        list.push_back(missing.c_str());
        break;
      case kFolder:
        list.push_back(files.dir().path().c_str());
        break;
      default:
        list.push_back(files.paths()[static_cast<size_t>(entry)].c_str());
        break;
    }
  }
  const int32_t count = c.count == kEntries ? static_cast<int32_t>(list.size()) : c.count;
  const char *const *paths = c.null_list ? nullptr : list.data();

#if defined(__linux__)
  const int before = OpenDescriptors();
  EXPECT_EQ(nullptr, VYFileStreamOpen(paths, count, "rb"));
  EXPECT_EQ(before, OpenDescriptors()) << "a file descriptor was left open";
#elif defined(_WIN32)
  // Windows refuses to delete a file that is open; a file that deletes was left closed.
  {
    const std::string probe = files.dir().Join("probe");
    ASSERT_TRUE(vytest::WriteFile(probe, "x"));
    FILE *held = fopen(probe.c_str(), "rb");
    ASSERT_NE(nullptr, held);
    std::error_code error;
    const bool removed = fs::remove(fs::u8path(probe), error);
    fclose(held);
    if (removed) GTEST_SKIP() << "open files can be deleted here, so no open file would show";
  }
  EXPECT_EQ(nullptr, VYFileStreamOpen(paths, count, "rb"));
  for (const std::string &path : files.paths()) {
    std::error_code error;
    EXPECT_TRUE(fs::remove(fs::u8path(path), error))
        << path << " is still open: " << error.message();
  }
#else
  EXPECT_EQ(nullptr, VYFileStreamOpen(paths, count, "rb"));
  GTEST_SKIP() << "no way to count open files on this platform";
#endif
}

INSTANTIATE_TEST_SUITE_P(Stream, StreamOpenFailure, ::testing::ValuesIn(kOpenFailures),
                         [](const ::testing::TestParamInfo<OpenFailure> &info) {
                           return std::string(info.param.name);
                         });

// The Windows runtime opens at most 512 files in a process: a stream of 600 segments gives
// null and closes what it opened, so that one of 500 opens right after.
TEST(Stream, MoreSegmentsThanTheWindowsRuntimeOpensGiveNull) {
#if defined(_WIN32)
  SegmentFiles files({"x"});
  const std::vector<const char *> paths(600, files.paths()[0].c_str());
  EXPECT_EQ(nullptr, VYFileStreamOpen(paths.data(), 600, "rb"));
  VYFileStream *stream = VYFileStreamOpen(paths.data(), 500, "rb");
  EXPECT_NE(nullptr, stream) << "files were left open";
  if (stream != nullptr) {
    EXPECT_EQ(500, stream->totalSize);
  }
  VYFileStreamClose(stream);
#else
  GTEST_SKIP() << "the limit is the Windows runtime's (on Linux the descriptors' limit holds)";
#endif
}

TEST(Stream, CloseReleasesEveryFile) {
  SegmentFiles files({"ABCDE", "", "abcdefg"});
#if defined(__linux__)
  const int before = OpenDescriptors();
  VYFileStream *stream = files.Open();
  ASSERT_NE(nullptr, stream);
  EXPECT_EQ(before + 3, OpenDescriptors());
  VYFileStreamClose(stream);
  EXPECT_EQ(before, OpenDescriptors());
#else
  VYFileStream *stream = files.Open();
  ASSERT_NE(nullptr, stream);
  VYFileStreamClose(stream);
  for (const std::string &path : files.paths()) {
    std::error_code error;
    EXPECT_TRUE(fs::remove(fs::u8path(path), error)) << path << ": " << error.message();
  }
#endif
  VYFileStreamClose(nullptr);  // accepted, like free(NULL)
}

// A pattern that repeats only every 251 bytes, so that bytes from the wrong place show.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('0' + i % 251 % 75);
  return bytes;
}

// Reads until VYFileStreamEOF gives 1, `piece` bytes at a time, appending to `out`. A stream
// that does not reach its end within enough reads for `limit` bytes fails instead of hanging,
// and so does a read that gives less than asked but leaves the stream short of its end.
::testing::AssertionResult ReadToEnd(VYFileStream *stream, uint32_t piece, size_t limit,
                                     std::string *out) {
  std::string buffer(piece, '#');
  const size_t reads = limit / piece + static_cast<size_t>(stream->segmentCount) + 4;
  for (size_t i = 0; i < reads && VYFileStreamEOF(stream) == 0; ++i) {
    const uint32_t got = VYFileStreamRead(&buffer[0], 1, piece, stream);
    if (got > piece) return ::testing::AssertionFailure() << "a read gave " << got;
    out->append(buffer, 0, got);
    if (got < piece && VYFileStreamEOF(stream) == 0) {
      return ::testing::AssertionFailure() << "a read gave " << got << " of " << piece
                                           << " and stopped at " << vytest::PlaceOf(stream);
    }
  }
  if (VYFileStreamEOF(stream) == 1) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no end after " << reads << " reads, " << out->size()
                                       << " bytes, at " << vytest::PlaceOf(stream);
}

// The runtime's own reads of a file to its end.
std::string FreadToEnd(FILE *file) {
  std::string all;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) all.append(buffer, got);
  return all;
}

// Segment files that deliver fewer bytes than measured at open: cut or emptied after open, cut
// while being read, read in text mode (on Windows CR LF becomes LF and 0x1A ends the file),
// or deleted while open (the open handle keeps the content, on Linux). Each stream is read to
// its end and compared with what the runtime's own fread gives for the same files, opened the
// same way before the change; then the sizes are what each segment delivered, and places in
// the stream (0, each boundary and the bytes beside it), reached from the start or from the
// end, give the same bytes again.
enum class Change { kNone, kCut, kDelete };

struct ShortSegment {
  const char *name;
  std::vector<std::string> contents;
  const char *mode;
  Change change;
  size_t changed;  // the segment changed
  size_t kept;     // the bytes a cut keeps
  uint32_t first;  // bytes read before the change, all from segment 0
};

// A changed file is larger than the runtime's buffer, which may hold a small file's old bytes
// from the measurement at open.
std::vector<ShortSegment> ShortSegments() {
  const std::string big = Pattern(100000);
  return {
      {"Shrunk", {"ABCDE", big, "abcdefg"}, "rb", Change::kCut, 1, 10, 0},
      {"ShrunkAlone", {big}, "rb", Change::kCut, 0, 10, 0},
      {"Emptied", {"ABCDE", big, "abcdefg"}, "rb", Change::kCut, 1, 0, 0},
      {"EmptiedLast", {"ABCDE", big}, "rb", Change::kCut, 1, 0, 0},
      // Larger than the runtime's buffer, so that the cut is seen after the first read.
      {"CutWhileRead", {Pattern(256u << 10), "xyz"}, "rb", Change::kCut, 0, 100000, 10},
      {"DeletedWhileOpen", {"ABCDE", big, "abcdefg"}, "rb", Change::kDelete, 1, 0, 0},
      {"TextCrLf", {"a\r\nb\r\nc", "\r\nd\r\n"}, "r", Change::kNone, 0, 0, 0},
      {"TextCtrlZ",
       {"ab\x1A"
        "cd",
        "e\x1A", "fg\r\n"},
       "r",
       Change::kNone,
       0,
       0,
       0},
  };
}

void PrintTo(const ShortSegment &c, std::ostream *out) { *out << c.name; }

class StreamShortSegment : public ::testing::TestWithParam<ShortSegment> {};

TEST_P(StreamShortSegment, ReadsToTheEndWhatTheRuntimeReads) {
  const ShortSegment &c = GetParam();
#if !defined(__linux__)
  if (c.change == Change::kDelete) GTEST_SKIP() << "an open file is deleted only on Linux";
#endif
  SegmentFiles files(c.contents);
  const std::vector<std::string> &paths = files.paths();
  std::vector<const char *> list;
  for (const std::string &path : paths) list.push_back(path.c_str());
  const int32_t count = static_cast<int32_t>(list.size());
  StreamGuard guard(VYFileStreamOpen(list.data(), count, c.mode));
  VYFileStream *stream = guard.get();
  ASSERT_NE(nullptr, stream);
  const int64_t measured = stream->totalSize;
  std::vector<FILE *> own;
  for (const std::string &path : paths) {
    own.push_back(fopen(path.c_str(), c.mode));
    ASSERT_NE(nullptr, own.back()) << path;
  }

  std::string got(c.first, '#'), own_first(c.first, '#');
  if (c.first > 0) {
    ASSERT_EQ(c.first, VYFileStreamRead(&got[0], 1, c.first, stream));
    ASSERT_EQ(c.first, fread(&own_first[0], 1, c.first, own[0]));
    ASSERT_EQ(own_first, got);
  }
  std::error_code error;
  const fs::path changed = fs::u8path(paths[c.changed]);
  if (c.change == Change::kCut) fs::resize_file(changed, c.kept, error);
  if (c.change == Change::kDelete) fs::remove(changed, error);
  ASSERT_FALSE(error) << error.message();

  std::string expected;
  std::vector<int64_t> sizes;
  for (size_t i = 0; i < own.size(); ++i) {
    const std::string bytes = (i == 0 ? own_first : "") + FreadToEnd(own[i]);
    fclose(own[i]);
    expected += bytes;
    sizes.push_back(static_cast<int64_t>(bytes.size()));
  }
  const int64_t total = static_cast<int64_t>(expected.size());
  const size_t limit = expected.size() + 1000;
#if defined(_WIN32)
  const bool text_mode_translates = true;
#else
  const bool text_mode_translates = false;
#endif
  const bool text = strcmp(c.mode, "r") == 0;
  EXPECT_EQ(c.change == Change::kCut || (text && text_mode_translates), total < measured)
      << "the case shows no short segment here";

  ASSERT_TRUE(ReadToEnd(stream, 7, limit, &got));
  EXPECT_EQ(expected.size(), got.size());
  EXPECT_TRUE(expected == got) << "the bytes differ";
  for (int32_t i = 0; i < count; ++i) {
    EXPECT_EQ(sizes[static_cast<size_t>(i)], stream->segmentSizes[i]) << "segment " << i;
  }
  EXPECT_EQ(total, stream->totalSize);
  EXPECT_EQ(total, VYFileStreamTell(stream));
  EXPECT_EQ(Place({count - 1, sizes.back(), total}), PlaceOf(stream));

  // Places from the start and from the end: 0, each boundary and the bytes next to it, the
  // last byte. The stream's sizes stay as they are now.
  std::vector<int64_t> places = {0, 1, total - 1};
  int64_t boundary = 0;
  for (int64_t size : sizes) {
    boundary += size;
    places.insert(places.end(), {boundary - 1, boundary, boundary + 1});
  }
  for (int64_t place : places) {
    if (place < 0 || place > total) continue;
    for (int32_t origin : {SEEK_SET, SEEK_END}) {
      if (origin == SEEK_END && place == total) continue;
      SCOPED_TRACE("place " + std::to_string(place) + " from origin " + std::to_string(origin));
      ASSERT_EQ(0, VYFileStreamSeek(stream, origin == SEEK_SET ? place : total - place, origin));
      EXPECT_EQ(place, VYFileStreamTell(stream));
      std::string again;
      ASSERT_TRUE(ReadToEnd(stream, 4099, limit, &again));
      EXPECT_TRUE(expected.compare(static_cast<size_t>(place), std::string::npos, again) == 0)
          << again.size() << " bytes, not the " << expected.size() - place << " expected";
      EXPECT_EQ(total, stream->totalSize);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Stream, StreamShortSegment, ::testing::ValuesIn(ShortSegments()),
                         [](const ::testing::TestParamInfo<ShortSegment> &info) {
                           return std::string(info.param.name);
                         });

// A segment that grew after open: the record keeps the size measured at open, and a seek from
// the end puts the file at the offset the record gives, so the bytes handed out are the ones
// there, not the new ones at the file's end.
TEST(StreamGrownFile, SeekFromTheEndHandsOutTheBytesAtTheRecordedOffset) {
  struct Case {
    const char *name;
    size_t grown;
    int64_t distance;
    Place at;
    std::string bytes;
  };
  const Case cases[] = {
      {"Last", 1, 3, {1, 4, 9}, "efg"},
      {"Earlier", 0, 9, {0, 3, 3}, "DEabcdefg"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SegmentFiles files({"ABCDE", "abcdefg"});
    StreamGuard guard(files.Open());
    VYFileStream *stream = guard.get();
    ASSERT_NE(nullptr, stream);
    FILE *more = fopen(files.paths()[c.grown].c_str(), "ab");
    ASSERT_NE(nullptr, more);
    EXPECT_EQ(3u, fwrite("+++", 1, 3, more));
    fclose(more);

    ASSERT_EQ(0, VYFileStreamSeek(stream, c.distance, SEEK_END));
    EXPECT_EQ(c.at, PlaceOf(stream));
    std::string got;
    ASSERT_TRUE(ReadToEnd(stream, 64, 64, &got));
    EXPECT_EQ(c.bytes, got);
    EXPECT_EQ(12, stream->totalSize);
  }
}

// Segments of more than 2 GiB: measured and positioned with 64-bit offsets. The big segment is
// a sparse file: a few marker bytes, the rest holes.
TEST(StreamLarge, SparseSegmentOfThreeGiBBetweenSmallOnes) {
  TempDir dir;
  if (!vytest::KeepsHoles(dir)) {
    GTEST_SKIP() << "this disk does not keep sparse files; a 3 GiB segment would be real data";
  }
  const int64_t kBig = int64_t{3} << 30;
  const int64_t k2G = int64_t{1} << 31;
  const std::string big = dir.Join("big");
  ASSERT_TRUE(vytest::WriteSparseFile(
      big, kBig, {{0, 'M'}, {k2G - 1, 'P'}, {k2G, 'Q'}, {k2G + (1 << 29), 'R'}, {kBig - 1, 'Z'}}));
  const std::string first = dir.Join("first"), last = dir.Join("last");
  ASSERT_TRUE(vytest::WriteFile(first, "abc"));
  ASSERT_TRUE(vytest::WriteFile(last, "xyz"));

  const char *paths[] = {first.c_str(), big.c_str(), last.c_str()};
  StreamGuard guard(VYFileStreamOpen(paths, 3, "rb"));
  VYFileStream *stream = guard.get();
  ASSERT_NE(nullptr, stream);
  EXPECT_EQ(3, stream->segmentSizes[0]);
  EXPECT_EQ(kBig, stream->segmentSizes[1]);
  EXPECT_EQ(3, stream->segmentSizes[2]);
  const int64_t total = kBig + 6;
  ASSERT_EQ(total, stream->totalSize);

  struct Case {
    int64_t offset;
    int32_t origin;
    Place at;
    uint32_t read;
    std::string bytes;
  };
  const std::string zeros(3, '\0');
  const Case cases[] = {
      {3 + k2G - 1, SEEK_SET, {1, k2G - 1, 3 + k2G - 1}, 2, "PQ"},
      {(1 << 29) - 2,
       SEEK_CUR,
       {1, k2G + (1 << 29) - 1, 3 + k2G + (1 << 29) - 1},
       3,
       std::string("\0R\0", 3)},
      {4, SEEK_END, {1, kBig - 1, total - 4}, 10, "Zxyz"},
      {total - 5, SEEK_SET, {1, kBig - 2, total - 5}, 3, std::string("\0Zx", 3)},
      {3 + kBig, SEEK_SET, {1, kBig, 3 + kBig}, 5, "xyz"},
      {total, SEEK_END, {0, 0, 0}, 4, "abcM"},
      {kBig + 3 + 1, SEEK_END, {0, 2, 2}, 2, "cM"},
      {(int64_t{1} << 32) + 5, SEEK_CUR, {1, 6, 9}, 3, zeros},
      {k2G + 2, SEEK_CUR, {1, k2G + 11, 3 + k2G + 11}, 1, std::string(1, '\0')},
      {kBig + 3 - (int64_t{1} << 32) - 10, SEEK_SET, {0, 0, 0}, 0, ""},  // negative: fails
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("seek " + std::to_string(c.offset) + " from " + std::to_string(c.origin));
    const Place before = PlaceOf(stream);
    const bool fails = c.origin == SEEK_SET && c.offset < 0;
    ASSERT_EQ(fails ? -1 : 0, VYFileStreamSeek(stream, c.offset, c.origin));
    if (fails) {
      EXPECT_EQ(before, PlaceOf(stream));
      continue;
    }
    EXPECT_EQ(c.at, PlaceOf(stream));
    std::string buffer(c.read + 4, '#');
    const uint32_t got = VYFileStreamRead(&buffer[0], 1, c.read, stream);
    EXPECT_EQ(c.bytes, buffer.substr(0, got));
  }

  // One read across the 2 GiB mark.
  const int64_t kHalf = 512 << 10;
  ASSERT_EQ(0, VYFileStreamSeek(stream, 3 + k2G - kHalf, SEEK_SET));
  std::string buffer(static_cast<size_t>(2 * kHalf), '#');
  ASSERT_EQ(2 * kHalf,
            VYFileStreamRead(&buffer[0], 1, static_cast<uint32_t>(buffer.size()), stream));
  std::string expected(static_cast<size_t>(2 * kHalf), '\0');
  expected[static_cast<size_t>(kHalf - 1)] = 'P';
  expected[static_cast<size_t>(kHalf)] = 'Q';
  EXPECT_TRUE(buffer == expected);
  EXPECT_EQ(Place({1, k2G + kHalf, 3 + k2G + kHalf}), PlaceOf(stream));
}

}  // namespace
