// A segment of 5 GiB: offsets past 4 GiB, which no 32-bit count holds, and reads of the largest
// byte count a read can ask for, on the 64-bit Windows build only (the 32-bit one has no room
// for the 4 GiB buffer; under the Linux builds' sanitizers and Valgrind it would be slow). The
// big segment is a sparse file: a few marker bytes, the rest holes.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "stream/stream_fixture.h"
#include "support/memory.h"

namespace {

using vytest::Place;
using vytest::PlaceOf;
using vytest::StreamGuard;
using vytest::TempDir;

const int64_t k4G = int64_t{1} << 32;
const int64_t kBig = int64_t{5} << 30;
const int64_t kTotal = 3 + kBig + 3;

// The stream "abc" + 5 GiB of holes with markers + "xyz", in a fresh folder.
class FiveGiBSegment : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!vytest::KeepsHoles(dir_)) {
      GTEST_SKIP() << "this disk does not keep sparse files; a 5 GiB segment would be real data";
    }
    first_ = dir_.Join("first"), big_ = dir_.Join("big"), last_ = dir_.Join("last");
    ASSERT_TRUE(vytest::WriteFile(first_, "abc"));
    ASSERT_TRUE(vytest::WriteFile(last_, "xyz"));
    ASSERT_TRUE(vytest::WriteSparseFile(big_, kBig,
                                        {{0, 'M'},
                                         {(int64_t{1} << 31) - 1, 'P'},
                                         {int64_t{1} << 31, 'Q'},
                                         {k4G - 1, 'S'},
                                         {k4G, 'T'},
                                         {kBig - 1, 'Z'}}));
    const char *paths[] = {first_.c_str(), big_.c_str(), last_.c_str()};
    stream_.reset(new StreamGuard(VYFileStreamOpen(paths, 3, "rb")));
    ASSERT_NE(nullptr, stream());
    ASSERT_EQ(kBig, stream()->segmentSizes[1]);
    ASSERT_EQ(kTotal, stream()->totalSize);
  }

  VYFileStream *stream() const { return stream_ ? stream_->get() : nullptr; }

 private:
  TempDir dir_;
  std::string first_, big_, last_;
  std::unique_ptr<StreamGuard> stream_;
};

TEST_F(FiveGiBSegment, SeeksAndReadsPastFourGiB) {
  VYFileStream *s = stream();
  struct Case {
    int64_t offset;
    int32_t origin;
    Place at;
    std::string bytes;  // what a read of this many bytes then gives
  };
  const Case cases[] = {
      {3 + k4G - 1, SEEK_SET, {1, k4G - 1, 3 + k4G - 1}, "ST"},
      {3 + k4G, SEEK_SET, {1, k4G, 3 + k4G}, std::string("T\0", 2)},
      {4, SEEK_END, {1, kBig - 1, kTotal - 4}, "Zxyz"},
      {kTotal - 1, SEEK_SET, {2, 2, kTotal - 1}, "z"},
      {3 + kBig, SEEK_SET, {1, kBig, 3 + kBig}, "xy"},  // the end of the big segment
      {kTotal - 2, SEEK_END, {0, 2, 2}, std::string("cM\0", 3)},
      {kBig + 1, SEEK_END, {1, 2, 5}, std::string("\0\0", 2)},
      // Forward by the low 32 bits only, and by the most they hold.
      {k4G + 6, SEEK_CUR, {1, 10, 13}, std::string(1, '\0')},
      {0xFFFFFFFF, SEEK_CUR, {1, k4G + 10, k4G + 13}, std::string(1, '\0')},
      {kTotal, SEEK_SET, {2, 3, kTotal}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("seek " + std::to_string(c.offset) + " from " + std::to_string(c.origin));
    ASSERT_EQ(0, VYFileStreamSeek(s, c.offset, c.origin));
    EXPECT_EQ(c.at, PlaceOf(s));
    EXPECT_EQ(c.at.position, VYFileStreamTell(s));
    std::string buffer(c.bytes.size() + 4, '#');
    const uint32_t got = VYFileStreamRead(&buffer[0], 1, static_cast<uint32_t>(c.bytes.size()), s);
    EXPECT_EQ(c.bytes, buffer.substr(0, got));
  }
  EXPECT_EQ(1, VYFileStreamEOF(s));
  EXPECT_EQ(-1, VYFileStreamSeek(s, kTotal + 1, SEEK_SET));
  EXPECT_EQ(-1, VYFileStreamSeek(s, kTotal + 1, SEEK_END));

  // A start offset locked past 4 GiB; seeks from it reach back before the big segment and on
  // to its last byte.
  ASSERT_EQ(0, VYFileStreamSeek(s, 3 + k4G, SEEK_SET));
  VYFileStreamLockStartOffset(s);
  EXPECT_EQ(3 + k4G, s->lockedPosition);
  EXPECT_EQ(1, s->lockedSegmentIndex);
  EXPECT_EQ(k4G, s->lockedSegmentOffset);
  ASSERT_EQ(0, VYFileStreamLockSeek(s, -1 - k4G, SEEK_SET));
  EXPECT_EQ(Place({0, 2, 2}), PlaceOf(s));
  ASSERT_EQ(0, VYFileStreamLockSeek(s, kBig - 1 - k4G, SEEK_SET));
  EXPECT_EQ(Place({1, kBig - 1, 2 + kBig}), PlaceOf(s));
  char pair[2] = {0, 0};
  EXPECT_EQ(2u, VYFileStreamLockRead(pair, 1, 2, s));
  EXPECT_EQ(std::string("Zx"), std::string(pair, 2));
}

#if defined(_WIN64)
// How many bytes from the start of `bytes` are 0.
size_t LeadingZeros(const char *bytes, size_t length) {
  static const char zeros[1 << 16] = {};
  size_t done = 0;
  while (done < length) {
    const size_t piece = length - done < sizeof zeros ? length - done : sizeof zeros;
    if (memcmp(bytes + done, zeros, piece) != 0) break;
    done += piece;
  }
  while (done < length && bytes[done] == 0) ++done;
  return done;
}

// The largest request, 2^32 - 1 bytes, in one call: the runtime's read of that many bytes
// must neither stop short (which would shorten the segment) nor lose any byte. The first read
// starts in the first segment and ends inside the big one; the second meets the end of the
// stream. The buffer is filled with a pattern first, so that a byte never written shows.
// (Reading 4 GiB of holes the first time costs a few seconds: the kernel fills its cache.)
TEST_F(FiveGiBSegment, ReadsTheLargestCountInOneCall) {
  VYFileStream *s = stream();
  const uint32_t kMost = UINT32_MAX;
  const std::string why = vytest::LacksMemory(kMost);
  if (!why.empty()) GTEST_SKIP() << why;
  std::unique_ptr<char, decltype(&free)> block(static_cast<char *>(malloc(kMost)), free);
  if (block == nullptr) GTEST_SKIP() << "no room for a buffer of 4 GiB here";
  char *buffer = block.get();

  ASSERT_EQ(0, VYFileStreamSeek(s, 1, SEEK_SET));
  memset(buffer, 0x5A, kMost);
  ASSERT_EQ(kMost, VYFileStreamRead(buffer, 1, kMost, s));
  EXPECT_EQ(Place({1, k4G - 3, k4G}), PlaceOf(s));
  EXPECT_EQ(kBig, s->segmentSizes[1]) << "a short read shortened the segment";
  // "bc", then the big segment from its start: 'M', 'P' and 'Q' about its 2 GiB mark, holes.
  const size_t k2G = size_t{1} << 31;
  EXPECT_EQ("bcM", std::string(buffer, 3));
  EXPECT_EQ("PQ", std::string(buffer + 2 + k2G - 1, 2));
  buffer[0] = buffer[1] = buffer[2] = buffer[k2G + 1] = buffer[k2G + 2] = 0;
  EXPECT_EQ(kMost, LeadingZeros(buffer, kMost)) << "the first byte that is not a hole";

  // The same request 5 bytes before the end of the big segment: the 8 bytes that are left.
  ASSERT_EQ(0, VYFileStreamSeek(s, 8, SEEK_END));
  memset(buffer, 0x5A, 16);
  ASSERT_EQ(8u, VYFileStreamRead(buffer, 1, kMost, s));
  EXPECT_EQ(std::string("\0\0\0\0Zxyz", 8), std::string(buffer, 8));
  EXPECT_EQ(0x5A, buffer[8]) << "the read wrote past the bytes it returned";
  EXPECT_EQ(Place({2, 3, kTotal}), PlaceOf(s));
  EXPECT_EQ(kTotal, s->totalSize);
  EXPECT_EQ(1, VYFileStreamEOF(s));
}
#endif

}  // namespace
