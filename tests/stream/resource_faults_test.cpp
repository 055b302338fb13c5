// Exhausted and changing resources around the stream: too few file descriptors for its
// segments, and segment files replaced, deleted, cut and grown under an open stream.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/fault_heap.h"
#include "support/process.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

using vytest::RunInChild;
using vytest::TempDir;
using vytest::WriteFile;

std::vector<const char *> Pointers(const std::vector<std::string> &paths) {
  std::vector<const char *> pointers;
  for (const std::string &path : paths) pointers.push_back(path.c_str());
  return pointers;
}

std::vector<std::string> MakeSegments(const TempDir &dir, int count, const std::string &stem) {
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    paths.push_back(dir.Join(stem + std::to_string(i)));
    EXPECT_TRUE(WriteFile(paths.back(), std::string(static_cast<size_t>(i % 5), 'a' + i % 26)));
  }
  return paths;
}

// More segments than descriptors left: the open gives null and releases every file it had
// opened; afterwards a stream that fits opens, reads and closes as usual.
TEST(OutOfDescriptors, StreamOpenGivesNullAndReleasesEveryFile) {
  TempDir dir;
  const std::vector<std::string> many = MakeSegments(dir, 64, "many");
  const std::vector<std::string> few = MakeSegments(dir, 5, "few");
  const vytest::ChildResult child = RunInChild([&] {
    const int lowest = vytest::LowestFreeDescriptor();
    if (lowest < 0) return 1;
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 2;
    limit.rlim_cur = static_cast<rlim_t>(lowest + 16);  // room for 16 more descriptors
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 3;
    const int before = vytest::OpenDescriptors();
    const std::vector<const char *> many_paths = Pointers(many);
    for (int round = 0; round < 3; ++round) {
      VYFileStream *stream =
          VYFileStreamOpen(many_paths.data(), static_cast<int32_t>(many_paths.size()), "rb");
      if (stream != nullptr) return 4;
      if (vytest::OpenDescriptors() != before) return 5;
    }
    const std::vector<const char *> few_paths = Pointers(few);
    VYFileStream *stream = VYFileStreamOpen(few_paths.data(), 5, "rb");
    if (stream == nullptr) return 6;
    char bytes[16];
    if (VYFileStreamRead(bytes, 1, sizeof bytes, stream) != 0 + 1 + 2 + 3 + 4) return 7;
    VYFileStreamClose(stream);
    if (vytest::OpenDescriptors() != before) return 8;
    return 0;
  });
  EXPECT_TRUE(child.Passed()) << child << " (its exit code names the failed step)";
}

// The record's own invariants: the current segment exists, the offset lies inside its
// recorded size, the position is the sizes before it plus the offset, the total their sum.
testing::AssertionResult Consistent(const VYFileStream *stream) {
  if (stream->segmentIndex < 0 || stream->segmentIndex >= stream->segmentCount) {
    return testing::AssertionFailure() << "segment " << stream->segmentIndex;
  }
  int64_t before = 0, total = 0;
  for (int32_t i = 0; i < stream->segmentCount; ++i) {
    if (i < stream->segmentIndex) before += stream->segmentSizes[i];
    total += stream->segmentSizes[i];
  }
  const int64_t offset = stream->segmentOffset;
  if (offset < 0 || offset > stream->segmentSizes[stream->segmentIndex]) {
    return testing::AssertionFailure()
           << "offset " << offset << " in segment " << stream->segmentIndex;
  }
  if (stream->position != before + offset) {
    return testing::AssertionFailure() << "position " << stream->position << ", segment start "
                                       << before << ", offset " << offset;
  }
  if (stream->totalSize != total) return testing::AssertionFailure() << "total";
  return testing::AssertionSuccess();
}

// Segment files replaced by other files or deleted while the stream is open: the stream
// keeps reading the files it opened, so every byte comes from the content they had.
TEST(ChangingSegments, ReplacedAndDeletedFilesKeepTheirOpenedContent) {
  TempDir dir;
  const std::vector<std::string> contents = {"hello", "", "segment-two", "xyz"};
  std::vector<std::string> paths;
  std::string all;
  for (size_t i = 0; i < contents.size(); ++i) {
    paths.push_back(dir.Join("s" + std::to_string(i)));
    ASSERT_TRUE(WriteFile(paths.back(), contents[i]));
    all += contents[i];
  }
  const std::vector<const char *> list = Pointers(paths);
  VYFileStream *stream = VYFileStreamOpen(list.data(), 4, "rb");
  ASSERT_NE(nullptr, stream);
  char head[3];
  ASSERT_EQ(3u, VYFileStreamRead(head, 1, 3, stream));

  // s0, the current segment, deleted; s2 replaced by a shorter file; s3 deleted and made anew.
  fs::remove(paths[0]);
  ASSERT_TRUE(WriteFile(dir.Join("new"), "NEW"));
  fs::rename(dir.Join("new"), paths[2]);
  fs::remove(paths[3]);
  ASSERT_TRUE(WriteFile(paths[3], "0123456789"));

  std::string rest(64, '\xEE');
  const uint32_t got = VYFileStreamRead(&rest[0], 1, 64, stream);
  EXPECT_EQ(all.size() - 3, got);
  EXPECT_EQ(all.substr(3), rest.substr(0, got));
  EXPECT_EQ(1, VYFileStreamEOF(stream));
  EXPECT_TRUE(Consistent(stream));
  ASSERT_EQ(0, VYFileStreamSeek(stream, 4, 2));  // the old s2 and s3: "o", "xyz"
  std::string tail(8, '\xEE');
  EXPECT_EQ(4u, VYFileStreamRead(&tail[0], 1, 8, stream));
  EXPECT_EQ(all.substr(all.size() - 4), tail.substr(0, 4));
  VYFileStreamClose(stream);
}

// Random operations on a stream whose files are cut, grown, replaced and deleted at random
// between them. Files hold only letters; the read's buffer is prefilled with 0xEE. After
// every step: the record is consistent, no segment's size has grown, a read delivers at most
// what it was asked, every byte it counts is a letter from a file and the buffer behind them
// is untouched, the position moves by exactly the count read, and a read that gives less than
// it was asked leaves the stream at its end. At last a read loop from the start reaches the
// end within a bounded number of reads, and a second pass gives the same bytes.
TEST(ChangingSegments, RandomCutsAndGrowthNeverGiveFalseBytes) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto letters = [&](int n) {
      std::string text;
      for (int i = 0; i < n; ++i) text.push_back(static_cast<char>('a' + below(26)));
      return text;
    };
    TempDir dir;
    const int segments = 1 + below(5);
    std::vector<std::string> paths;
    for (int i = 0; i < segments; ++i) {
      paths.push_back(dir.Join("s" + std::to_string(i)));
      ASSERT_TRUE(WriteFile(paths.back(), letters(below(3) == 0 ? 0 : below(40))));
    }
    const std::vector<const char *> list = Pointers(paths);
    VYFileStream *stream = VYFileStreamOpen(list.data(), segments, "rb");
    ASSERT_NE(nullptr, stream);
    std::vector<int64_t> sizes(stream->segmentSizes, stream->segmentSizes + segments);
    for (int step = 0; step < 200; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      if (below(4) == 0) {  // change a file
        const std::string &path = paths[static_cast<size_t>(below(segments))];
        std::error_code error;
        switch (below(4)) {
          case 0: {  // cut
            const auto size = fs::file_size(path, error);
            if (!error) fs::resize_file(path, size == 0 ? 0 : random() % size, error);
            break;
          }
          case 1: {  // grow
            FILE *file = fopen(path.c_str(), "ab");
            if (file != nullptr) {
              const std::string more = letters(below(20));
              fwrite(more.data(), 1, more.size(), file);
              fclose(file);
            }
            break;
          }
          case 2:  // replace
            WriteFile(path + ".new", letters(below(30)));
            fs::rename(path + ".new", path, error);
            break;
          default:  // delete
            fs::remove(path, error);
            break;
        }
      }
      const int64_t total = stream->totalSize;
      const int64_t before = VYFileStreamTell(stream);
      switch (below(7)) {
        case 0:
        case 1: {
          const uint32_t request = static_cast<uint32_t>(below(60));
          std::string buffer(64, '\xEE');
          const uint32_t got = below(2) ? VYFileStreamRead(&buffer[0], 1, request, stream)
                                        : VYFileStreamLockRead(&buffer[0], 1, request, stream);
          ASSERT_LE(got, request);
          for (uint32_t i = 0; i < got; ++i) {
            ASSERT_TRUE(buffer[i] >= 'a' && buffer[i] <= 'z') << "byte " << i << " of " << got;
          }
          for (size_t i = got; i < buffer.size(); ++i) ASSERT_EQ('\xEE', buffer[i]);
          EXPECT_EQ(before + got, VYFileStreamTell(stream));
          if (got < request) {
            EXPECT_EQ(1, VYFileStreamEOF(stream)) << "a short read that did not end the stream";
          }
          break;
        }
        case 2:
          VYFileStreamSeek(stream, below(static_cast<int>(total) + 3) - 1, 0);
          break;
        case 3:
          VYFileStreamSeek(stream, below(static_cast<int>(total) + 3) - 1, 2);
          break;
        case 4:
          VYFileStreamSeek(stream, below(30), 1);
          break;
        case 5:
          if (below(2)) {
            VYFileStreamLockStartOffset(stream);
          } else {
            VYFileStreamLockSeek(stream, below(10) - 5, 0);
          }
          break;
        default:
          VYFileStreamRewind(stream);
          break;
      }
      ASSERT_TRUE(Consistent(stream));
      for (int i = 0; i < segments; ++i) {
        ASSERT_LE(stream->segmentSizes[i], sizes[static_cast<size_t>(i)]) << "segment " << i;
        sizes[static_cast<size_t>(i)] = stream->segmentSizes[i];
      }
      const int32_t at_end = VYFileStreamEOF(stream);
      ASSERT_TRUE(at_end == 0 || at_end == 1);
    }
    std::string passes[2];
    for (std::string &pass : passes) {
      VYFileStreamRewind(stream);
      char buffer[16];
      const int64_t reads = stream->totalSize / 16 + segments + 2;
      for (int64_t i = 0; i < reads && VYFileStreamEOF(stream) == 0; ++i) {
        pass.append(buffer, VYFileStreamRead(buffer, 1, sizeof buffer, stream));
      }
      ASSERT_EQ(1, VYFileStreamEOF(stream)) << "no end after " << reads << " reads";
      EXPECT_TRUE(Consistent(stream));
    }
    EXPECT_EQ(passes[0], passes[1]);
    VYFileStreamClose(stream);
  }
}

}  // namespace
