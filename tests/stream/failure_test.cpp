// Streams that cannot be built, files that shrink under an open stream, and a segment far
// beyond 32-bit offsets.
#include <stdint.h>
#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "stream/stream_fixture.h"

namespace {

namespace fs = std::filesystem;
using vytest::Place;
using vytest::PlaceOf;
using vytest::SegmentFiles;
using vytest::StreamGuard;
using vytest::TempDir;

#if defined(__linux__)
// The process's open file descriptors.
int OpenDescriptors() {
  int count = 0;
  for (const auto &entry : fs::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}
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

// A file that shrinks after open delivers fewer bytes than measured: the read stops there and
// counts only what came from the file.
TEST(StreamShrunkFile, LaterSegmentGivesOnlyWhatItHolds) {
  // Larger than any stdio buffer, so that the bytes lost are not still buffered from open.
  const size_t kSize = 1u << 20, kKept = 100000;
  std::string content(kSize, '\0');
  for (size_t i = 0; i < kSize; ++i) content[i] = static_cast<char>((i * 131) >> 3);
  SegmentFiles files({"ABCDE", content, "abcdefg"});
  StreamGuard guard(files.Open());
  VYFileStream *stream = guard.get();
  ASSERT_NE(nullptr, stream);
  std::error_code error;
  fs::resize_file(fs::u8path(files.paths()[1]), kKept, error);
  ASSERT_FALSE(error) << error.message();

  const int64_t kept = static_cast<int64_t>(kKept);
  std::string buffer(2 * kSize, '#');
  const auto request = static_cast<uint32_t>(buffer.size());
  EXPECT_EQ(5 + kKept, VYFileStreamRead(&buffer[0], 1, request, stream));
  EXPECT_TRUE(buffer.compare(0, 5 + kKept, "ABCDE" + content.substr(0, kKept)) == 0);
  EXPECT_EQ(std::string::npos, buffer.find_first_not_of('#', 5 + kKept));
  EXPECT_EQ(Place({1, kept, 5 + kept}), PlaceOf(stream));
  EXPECT_EQ(0, VYFileStreamEOF(stream));
  buffer.assign(buffer.size(), '#');
  EXPECT_EQ(0u, VYFileStreamRead(&buffer[0], 1, request, stream));
  EXPECT_EQ(std::string::npos, buffer.find_first_not_of('#'));
  EXPECT_EQ(Place({1, kept, 5 + kept}), PlaceOf(stream));
  EXPECT_EQ(static_cast<int64_t>(kSize), stream->segmentSizes[1]) << "sizes stay as at open";

  // Past the missing bytes, the stream goes on.
  const int64_t end_of_second = 5 + static_cast<int64_t>(kSize);
  EXPECT_EQ(0, VYFileStreamSeek(stream, end_of_second, SEEK_SET));
  EXPECT_EQ(7u, VYFileStreamRead(&buffer[0], 1, 100, stream));
  EXPECT_EQ("abcdefg", buffer.substr(0, 7));
  EXPECT_EQ(Place({2, 7, end_of_second + 7}), PlaceOf(stream));

  // A forward seek counts the measured sizes; a read from there finds nothing.
  VYFileStreamRewind(stream);
  EXPECT_EQ(0, VYFileStreamSeek(stream, 5 + 2 * kept, SEEK_CUR));
  EXPECT_EQ(Place({1, 2 * kept, 5 + 2 * kept}), PlaceOf(stream));
  buffer.assign(buffer.size(), '#');
  EXPECT_EQ(0u, VYFileStreamRead(&buffer[0], 1, 3, stream));
  EXPECT_EQ(std::string::npos, buffer.find_first_not_of('#'));
  EXPECT_EQ(Place({1, 2 * kept, 5 + 2 * kept}), PlaceOf(stream));
}

TEST(StreamShrunkFile, CurrentSegmentShrinksWhileBeingRead) {
  const size_t kSize = 2u << 20, kKept = 1u << 20, kFirst = 10;
  std::string content(kSize, '\0');
  for (size_t i = 0; i < kSize; ++i) content[i] = static_cast<char>((i * 131) >> 3);
  SegmentFiles files({content, "xyz"});
  StreamGuard guard(files.Open());
  VYFileStream *stream = guard.get();
  ASSERT_NE(nullptr, stream);
  std::string buffer(4u << 20, '#');
  ASSERT_EQ(kFirst, VYFileStreamRead(&buffer[0], 1, kFirst, stream));
  std::error_code error;
  fs::resize_file(fs::u8path(files.paths()[0]), kKept, error);
  ASSERT_FALSE(error) << error.message();

  buffer.assign(4u << 20, '#');
  const uint32_t got =
      VYFileStreamRead(&buffer[0], 1, static_cast<uint32_t>(buffer.size()), stream);
  EXPECT_EQ(kKept - kFirst, got);
  EXPECT_TRUE(buffer.compare(0, kKept - kFirst, content, kFirst, kKept - kFirst) == 0);
  EXPECT_EQ(std::string::npos, buffer.find_first_not_of('#', kKept - kFirst));
  EXPECT_EQ(Place({0, static_cast<int64_t>(kKept), static_cast<int64_t>(kKept)}), PlaceOf(stream));

  EXPECT_EQ(0, VYFileStreamSeek(stream, 3, SEEK_END));
  EXPECT_EQ(3u, VYFileStreamRead(&buffer[0], 1, 10, stream));
  EXPECT_EQ("xyz", buffer.substr(0, 3));
}

// Segments of more than 2 GiB: measured and positioned with 64-bit offsets. The big segment is
// a sparse file: a few marker bytes, the rest holes.
TEST(StreamLarge, SparseSegmentOfThreeGiBBetweenSmallOnes) {
  TempDir dir;
  const fs::path folder = fs::u8path(dir.path());
  std::error_code error;
  {
    // Make sure this disk keeps holes before asking it for 3 GiB.
    const fs::path probe = folder / "probe";
    const auto before = fs::space(folder, error).available;
    ASSERT_TRUE(vytest::WriteFile(dir.Join("probe"), ""));
    fs::resize_file(probe, 256u << 20, error);
    const auto after = fs::space(folder, error).available;
    fs::remove(probe, error);
    if (before > after && before - after > (128u << 20)) {
      GTEST_SKIP() << "this disk does not keep sparse files; a 3 GiB segment would be real data";
    }
  }
  const int64_t kBig = int64_t{3} << 30;
  const int64_t k2G = int64_t{1} << 31;
  const std::string big = dir.Join("big");
  ASSERT_TRUE(vytest::WriteFile(big, ""));
  fs::resize_file(fs::u8path(big), static_cast<uintmax_t>(kBig), error);
  ASSERT_FALSE(error) << error.message();
  {
    std::fstream out(fs::u8path(big), std::ios::in | std::ios::out | std::ios::binary);
    const std::pair<int64_t, char> markers[] = {
        {0, 'M'}, {k2G - 1, 'P'}, {k2G, 'Q'}, {k2G + (1 << 29), 'R'}, {kBig - 1, 'Z'}};
    for (const auto &marker : markers) {
      out.seekp(static_cast<std::streamoff>(marker.first));
      out.put(marker.second);
    }
    ASSERT_TRUE(out.good());
  }
  ASSERT_EQ(static_cast<uintmax_t>(kBig), fs::file_size(fs::u8path(big)));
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
