// The stream's documented behaviour, as scripts of operations over small file sets: after each
// step the result, the bytes read, where the stream stands, its end state and its lock.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "stream/stream_fixture.h"

namespace {

using vytest::Place;
using vytest::PlaceOf;
using vytest::SegmentFiles;
using vytest::StreamGuard;

// Twelve bytes with an empty segment in the middle, so position 5 is both the end of segment 0 and
// the start of segment 2. A read that crosses from E to a has to step over segment 1.
const std::vector<std::string> kFiveZeroSeven = {"ABCDE", "", "abcdefg"};
// The data ends one segment before the stream does: a read of exactly 12 bytes stands at {1, 7,
// 12} with end state 0, and the next read gives 0 bytes, moves to {2, 0, 12} and sets it to 1.
const std::vector<std::string> kFiveSevenZero = {"ABCDE", "abcdefg", ""};
// With two empty segments behind the data, the read that finds nothing more has to pass both and
// stand in segment 3.
const std::vector<std::string> kFiveSevenZeroZero = {"ABCDE", "abcdefg", "", ""};

enum class Op { kRead, kLockRead, kSeek, kLockSeek, kRewind, kLock, kUnlock };

// One operation with everything the test compares after it. For kRewind, kLock and kUnlock the
// fields a, b, result and bytes are not looked at.
struct Step {
  Op op;
  int64_t a;  // read: element size; seek: offset
  int64_t b;  // read: element count; seek: origin
  // Bytes for a read, not elements; 0 or -1 for a seek.
  int64_t result;
  std::string bytes;
  // Segment, offset in that segment, position in the whole stream. With kFiveZeroSeven, {2, 4, 9}
  // is offset 4 in segment 2, and 5 + 0 + 4 = 9.
  Place after;
  int32_t eof;
};

// The unsigned arguments widen to 64 bits without loss here, and the test narrows them again for
// the call.
Step Read(uint32_t size, uint32_t count, uint32_t result, const std::string &bytes, Place after,
          int32_t eof = 0) {
  return {Op::kRead, size, count, result, bytes, after, eof};
}
// Expects bytes from where the stream stands, not from the locked base: with the lock at 6 and the
// stream at 0, a read of one byte gives "A".
Step LockRead(uint32_t size, uint32_t count, uint32_t result, const std::string &bytes, Place after,
              int32_t eof = 0) {
  return {Op::kLockRead, size, count, result, bytes, after, eof};
}
// The origin is kept with its sign, so values that are no SEEK_ constant, such as INT32_MIN, reach
// the call unchanged.
Step Seek(int64_t offset, int32_t origin, int32_t result, Place after, int32_t eof = 0) {
  return {Op::kSeek, offset, origin, result, "", after, eof};
}
// For SEEK_SET the offset counts from the locked position and may be negative: with the lock at 6,
// -2 goes to 4, while -7 would be -1 and fails. SEEK_END and SEEK_CUR take no account of the lock:
// with the lock at 3, a distance of 1 from the end still gives 11.
Step LockSeek(int64_t offset, int32_t origin, int32_t result, Place after, int32_t eof = 0) {
  return {Op::kLockSeek, offset, origin, result, "", after, eof};
}
Step Simple(Op op, Place after, int32_t eof = 0) { return {op, 0, 0, 0, "", after, eof}; }

struct Script {
  // Becomes part of the test's name, so googletest needs it unique within the table and made of
  // letters, digits and underscores.
  const char *name;
  std::vector<std::string> files;
  std::vector<Step> steps;
};

// Its low 32 bits are zero, so a forward seek by k4G + 2 moves 2 bytes and one by k4G moves none.
const int64_t k4G = int64_t{1} << 32;

// Steps build on the place and lock left by the steps before them, so a step inserted or removed
// shifts what the later ones must expect. SEEK_END counts back from the end and accepts 1 to the
// total: of 12 bytes, distance 3 gives position 9, while 0 and 13 fail. The same position can be
// two places: 5 from the start is {0, 5, 5}, but 7 from the end is {2, 0, 5}. A forward seek past
// the end succeeds and stops there. The table copies the file lists, so they must be defined above
// it.
const Script kScripts[] = {
    {"ReadWalksTheSegments",
     kFiveZeroSeven,
     {Read(1, 3, 3, "ABC", {0, 3, 3}), Read(1, 2, 2, "DE", {0, 5, 5}), Read(1, 0, 0, "", {0, 5, 5}),
      Read(1, 4, 4, "abcd", {2, 4, 9}), Read(1, 10, 3, "efg", {2, 7, 12}, 1),
      Read(1, 1, 0, "", {2, 7, 12}, 1)}},
    {"ReadCountsBytesNotElements",
     kFiveZeroSeven,
     {Read(5, 2, 10, "ABCDEabcde", {2, 5, 10}), Simple(Op::kRewind, {0, 0, 0}),
      Read(2, 3, 6, "ABCDEa", {2, 1, 6}), Read(4, 2, 6, "bcdefg", {2, 7, 12}, 1)}},
    {"EmptyReadInsideASegmentChangesNothing",
     kFiveZeroSeven,
     {Read(1, 5, 5, "ABCDE", {0, 5, 5}), Read(1, 3, 3, "abc", {2, 3, 8}),
      Read(1, 0, 0, "", {2, 3, 8}), Read(0, 9, 0, "", {2, 3, 8}), Read(1, 2, 2, "de", {2, 5, 10})}},
    {"ReadEntersTrailingEmptySegmentsOnlyAfterTheData",
     kFiveSevenZeroZero,
     {Read(1, 12, 12, "ABCDEabcdefg", {1, 7, 12}), Read(1, 1, 0, "", {3, 0, 12}, 1),
      Read(1, 1, 0, "", {3, 0, 12}, 1)}},
    {"ReadToTheEndOfASegmentBeforeAnEmptyLastOne",
     kFiveSevenZero,
     {Read(1, 12, 12, "ABCDEabcdefg", {1, 7, 12}), Read(1, 1, 0, "", {2, 0, 12}, 1)}},
    {"RewindAfterTheEnd",
     kFiveZeroSeven,
     {Read(1, 100, 12, "ABCDEabcdefg", {2, 7, 12}, 1), Simple(Op::kRewind, {0, 0, 0}),
      Read(1, 100, 12, "ABCDEabcdefg", {2, 7, 12}, 1)}},
    {"SeekFromTheStart",
     kFiveZeroSeven,
     {Seek(0, SEEK_SET, 0, {0, 0, 0}), Seek(3, SEEK_SET, 0, {0, 3, 3}),
      Read(1, 4, 4, "DEab", {2, 2, 7}), Seek(5, SEEK_SET, 0, {0, 5, 5}),
      Read(1, 1, 1, "a", {2, 1, 6}), Seek(6, SEEK_SET, 0, {2, 1, 6}), Read(1, 1, 1, "b", {2, 2, 7}),
      Seek(12, SEEK_SET, 0, {2, 7, 12}, 1), Read(1, 1, 0, "", {2, 7, 12}, 1),
      Seek(0, SEEK_SET, 0, {0, 0, 0}), Read(1, 12, 12, "ABCDEabcdefg", {2, 7, 12}, 1)}},
    {"SeekFromTheStartOutOfRangeChangesNothing",
     kFiveZeroSeven,
     {Seek(4, SEEK_SET, 0, {0, 4, 4}), Seek(-1, SEEK_SET, -1, {0, 4, 4}),
      Seek(13, SEEK_SET, -1, {0, 4, 4}), Seek(INT64_MAX, SEEK_SET, -1, {0, 4, 4}),
      Seek(INT64_MIN, SEEK_SET, -1, {0, 4, 4}), Read(1, 2, 2, "Ea", {2, 1, 6})}},
    {"SeekFromTheEnd",
     kFiveZeroSeven,
     {Seek(3, SEEK_END, 0, {2, 4, 9}), Read(1, 2, 2, "ef", {2, 6, 11}),
      Seek(7, SEEK_END, 0, {2, 0, 5}), Read(1, 1, 1, "a", {2, 1, 6}),
      Seek(8, SEEK_END, 0, {0, 4, 4}), Read(1, 2, 2, "Ea", {2, 1, 6}),
      Seek(12, SEEK_END, 0, {0, 0, 0}), Read(1, 3, 3, "ABC", {0, 3, 3}),
      Seek(1, SEEK_END, 0, {2, 6, 11}), Read(1, 9, 1, "g", {2, 7, 12}, 1)}},
    {"SeekFromTheEndOutOfRangeChangesNothing",
     kFiveZeroSeven,
     {Seek(2, SEEK_SET, 0, {0, 2, 2}), Seek(13, SEEK_END, -1, {0, 2, 2}),
      Seek(0, SEEK_END, -1, {0, 2, 2}), Seek(-1, SEEK_END, -1, {0, 2, 2}),
      Seek(INT64_MIN, SEEK_END, -1, {0, 2, 2}), Seek(INT64_MAX, SEEK_END, -1, {0, 2, 2}),
      Read(1, 1, 1, "C", {0, 3, 3})}},
    {"SeekForward",
     kFiveZeroSeven,
     {Seek(3, SEEK_CUR, 0, {0, 3, 3}), Seek(2, SEEK_CUR, 0, {0, 5, 5}),
      Seek(1, SEEK_CUR, 0, {2, 1, 6}), Read(1, 1, 1, "b", {2, 2, 7}),
      Seek(0, SEEK_CUR, 0, {2, 2, 7}), Seek(100, SEEK_CUR, 0, {2, 7, 12}, 1),
      Seek(1, SEEK_CUR, 0, {2, 7, 12}, 1)}},
    {"SeekForwardByAnyOtherOrigin",
     kFiveZeroSeven,
     {Seek(1, 7, 0, {0, 1, 1}), Seek(1, -1, 0, {0, 2, 2}), Seek(1, INT32_MIN, 0, {0, 3, 3}),
      Read(1, 1, 1, "D", {0, 4, 4})}},
    {"SeekForwardUsesTheLow32Bits",
     kFiveZeroSeven,
     {Seek(k4G + 2, SEEK_CUR, 0, {0, 2, 2}), Seek(k4G, SEEK_CUR, 0, {0, 2, 2}),
      Read(1, 1, 1, "C", {0, 3, 3}), Seek(-1, SEEK_CUR, 0, {2, 7, 12}, 1)}},
    {"SeekForwardByAnyDistanceFromAFreshStream",
     kFiveZeroSeven,
     {Seek(-1, SEEK_CUR, 0, {2, 7, 12}, 1)}},
    {"SeekForwardFromTheMiddle",
     kFiveZeroSeven,
     {Seek(3, SEEK_SET, 0, {0, 3, 3}), Seek(100, SEEK_CUR, 0, {2, 7, 12}, 1)}},
    {"SeekWithATrailingEmptySegment",
     kFiveSevenZero,
     {Seek(12, SEEK_SET, 0, {1, 7, 12}), Read(1, 1, 0, "", {2, 0, 12}, 1),
      Seek(3, SEEK_END, 0, {1, 4, 9}), Read(1, 5, 3, "efg", {2, 0, 12}, 1),
      Seek(5, SEEK_CUR, 0, {2, 0, 12}, 1)}},
    {"LockSeekCountsFromTheLockedPosition",
     kFiveZeroSeven,
     {Seek(3, SEEK_SET, 0, {0, 3, 3}), Simple(Op::kLock, {0, 3, 3}),
      LockSeek(0, SEEK_SET, 0, {0, 3, 3}), LockRead(1, 2, 2, "DE", {0, 5, 5}),
      LockSeek(2, SEEK_SET, 0, {0, 5, 5}), Read(1, 2, 2, "ab", {2, 2, 7}),
      Seek(0, SEEK_SET, 0, {0, 0, 0}), Read(1, 1, 1, "A", {0, 1, 1}),
      LockSeek(1, SEEK_END, 0, {2, 6, 11}), LockSeek(1, SEEK_CUR, 0, {2, 7, 12}, 1),
      Simple(Op::kRewind, {0, 0, 0}), LockSeek(0, SEEK_SET, 0, {0, 3, 3}),
      Simple(Op::kUnlock, {0, 3, 3}), LockSeek(0, SEEK_SET, 0, {0, 0, 0}),
      Read(1, 2, 2, "AB", {0, 2, 2})}},
    {"LockAtTheStartIsNoLock",
     kFiveZeroSeven,
     {Simple(Op::kLock, {0, 0, 0}), Read(1, 3, 3, "ABC", {0, 3, 3}),
      LockSeek(0, SEEK_SET, 0, {0, 0, 0}), Read(1, 3, 3, "ABC", {0, 3, 3})}},
    {"LockedBaseIsNotAFloor",
     kFiveZeroSeven,
     {Seek(6, SEEK_SET, 0, {2, 1, 6}), Simple(Op::kLock, {2, 1, 6}),
      LockSeek(-2, SEEK_SET, 0, {0, 4, 4}), LockSeek(-7, SEEK_SET, -1, {0, 4, 4}),
      LockSeek(-6, SEEK_SET, 0, {0, 0, 0}), LockRead(1, 1, 1, "A", {0, 1, 1})}},
    {"LockSeekBeyondTheEndFails",
     kFiveZeroSeven,
     {Seek(5, SEEK_SET, 0, {0, 5, 5}), Simple(Op::kLock, {0, 5, 5}),
      LockSeek(7, SEEK_SET, 0, {2, 7, 12}, 1), LockSeek(0, SEEK_SET, 0, {0, 5, 5}),
      LockSeek(8, SEEK_SET, -1, {0, 5, 5}), LockSeek(INT64_MAX, SEEK_SET, -1, {0, 5, 5}),
      LockSeek(INT64_MIN, SEEK_SET, -1, {0, 5, 5}), Read(1, 1, 1, "a", {2, 1, 6})}},
    {"LockAgainMovesTheBase",
     kFiveZeroSeven,
     {Seek(2, SEEK_SET, 0, {0, 2, 2}), Simple(Op::kLock, {0, 2, 2}),
      Seek(9, SEEK_SET, 0, {2, 4, 9}), Simple(Op::kLock, {2, 4, 9}),
      LockSeek(1, SEEK_SET, 0, {2, 5, 10}), LockRead(1, 9, 2, "fg", {2, 7, 12}, 1)}},
};

class StreamScript : public ::testing::TestWithParam<Script> {};

// Runs a script on one newly opened stream, checking the complete visible state after each step,
// so that an operation that wrongly changes the place, the end state or the lock shows at that
// step.
TEST_P(StreamScript, EveryStepAsDocumented) {
  const Script &script = GetParam();
  SegmentFiles files(script.files);
  // Declared after files, so it is destroyed first, while files still exists.
  StreamGuard guard(files.Open());
  VYFileStream *stream = guard.get();
  ASSERT_NE(nullptr, stream);

  // The lock the stream should hold. Only the kLock and kUnlock steps change it, so a read, seek
  // or rewind that disturbs the lock fails the comparison below.
  Place locked = {0, 0, 0};
  for (size_t i = 0; i < script.steps.size(); ++i) {
    const Step &step = script.steps[i];
    SCOPED_TRACE("step " + std::to_string(i + 1));
    const Place before = PlaceOf(stream);
    switch (step.op) {
      case Op::kRead:
      case Op::kLockRead: {
        // The filler shows which bytes a read wrote. It must be longer than a script's largest
        // request, 100 bytes at present, and '#' must not occur in the files.
        std::string buffer(256, '#');
        const auto size = static_cast<uint32_t>(step.a);
        const auto count = static_cast<uint32_t>(step.b);
        const uint32_t got = step.op == Op::kRead
                                 ? VYFileStreamRead(&buffer[0], size, count, stream)
                                 : VYFileStreamLockRead(&buffer[0], size, count, stream);
        EXPECT_EQ(step.result, got);
        EXPECT_EQ(step.bytes, buffer.substr(0, got));
        // After a read that gives 3 bytes, the other 253 must still be filler, even when more was
        // asked for.
        EXPECT_EQ(std::string(256 - got, '#'), buffer.substr(got)) << "written beyond the result";
        break;
      }
      case Op::kSeek:
        EXPECT_EQ(step.result, VYFileStreamSeek(stream, step.a, static_cast<int32_t>(step.b)));
        break;
      case Op::kLockSeek:
        EXPECT_EQ(step.result, VYFileStreamLockSeek(stream, step.a, static_cast<int32_t>(step.b)));
        break;
      case Op::kRewind:
        VYFileStreamRewind(stream);
        break;
      case Op::kLock:
        VYFileStreamLockStartOffset(stream);
        // The place from before the call: a lock records where the stream stood and must not move
        // it.
        locked = before;
        break;
      case Op::kUnlock:
        VYFileStreamUnlockStartOffset(stream);
        // Without a lock the base is 0, so a locked seek to 0 from the start then goes to the
        // first byte.
        locked = {0, 0, 0};
        break;
    }
    // The position alone would not do: {0, 5, 5} and {2, 0, 5} differ only in segment and offset.
    EXPECT_EQ(step.after, PlaceOf(stream));
    EXPECT_EQ(step.after.position, VYFileStreamTell(stream));
    EXPECT_EQ(step.eof, VYFileStreamEOF(stream));
    EXPECT_EQ(locked.position, stream->lockedPosition);
    EXPECT_EQ(locked.segment, stream->lockedSegmentIndex);
    EXPECT_EQ(locked.offset, stream->lockedSegmentOffset);
    // Later steps start from the place this one left, so after a failure they would only add
    // misleading ones.
    if (::testing::Test::HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Stream, StreamScript, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<Script> &info) {
                           return std::string(info.param.name);
                         });

struct OpenCase {
  const char *name;
  std::vector<std::string> files;
  int32_t eof;
};

class StreamOpen : public ::testing::TestWithParam<OpenCase> {};

// Checks what open itself records, with the sizes taken from the contents written rather than from
// the stream.
TEST_P(StreamOpen, MeasuresEverySegmentAndStandsAtTheStart) {
  const OpenCase &c = GetParam();
  SegmentFiles files(c.files);
  StreamGuard guard(files.Open());
  const VYFileStream *stream = guard.get();
  ASSERT_NE(nullptr, stream);
  // Stops the test on a wrong count, because the loop indexes the stream's arrays by the number of
  // files.
  ASSERT_EQ(static_cast<int32_t>(c.files.size()), stream->segmentCount);
  int64_t total = 0;
  for (size_t i = 0; i < c.files.size(); ++i) {
    EXPECT_NE(nullptr, stream->segmentFiles[i]);
    EXPECT_EQ(static_cast<int64_t>(c.files[i].size()), stream->segmentSizes[i]) << "segment " << i;
    total += static_cast<int64_t>(c.files[i].size());
  }
  EXPECT_EQ(total, stream->totalSize);
  // The parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(Place({0, 0, 0}), PlaceOf(stream));
  EXPECT_EQ(0, stream->lockedPosition);
  EXPECT_EQ(0, stream->lockedSegmentIndex);
  EXPECT_EQ(0, stream->lockedSegmentOffset);
  EXPECT_EQ(0u, stream->readSlack);
  EXPECT_EQ(0, VYFileStreamTell(stream));
  EXPECT_EQ(c.eof, VYFileStreamEOF(stream));
}

// The end state is 1 when the stream stands at the end of its last segment. One empty file is
// there at once; three empty files hold no bytes either, but the stream stands in segment 0 with
// two more to go, so it is 0.
const OpenCase kOpenCases[] = {
    {"FiveZeroSeven", kFiveZeroSeven, 0},
    {"OneEmptyFile", {""}, 1},
    {"OnlyEmptyFiles", {"", "", ""}, 0},
    {"OneByte", {"x"}, 0},
};

INSTANTIATE_TEST_SUITE_P(Stream, StreamOpen, ::testing::ValuesIn(kOpenCases),
                         [](const ::testing::TestParamInfo<OpenCase> &info) {
                           return std::string(info.param.name);
                         });

// The system's null device between two files: no regular file, so its size comes from moving
// to its end, 0; the stream holds the files' bytes.
TEST(Stream, TheNullDeviceIsAnEmptySegment) {
#ifdef _WIN32
  const char *const device = "NUL";
#else
  const char *const device = "/dev/null";
#endif
  SegmentFiles files({"abc", "de"});
  const char *const list[] = {files.paths()[0].c_str(), device, files.paths()[1].c_str()};
  StreamGuard guard(VYFileStreamOpen(list, 3, "rb"));
  VYFileStream *stream = guard.get();
  ASSERT_NE(nullptr, stream);
  EXPECT_EQ(std::vector<int64_t>({3, 0, 2}),
            std::vector<int64_t>(stream->segmentSizes, stream->segmentSizes + 3));
  EXPECT_EQ(5, stream->totalSize);
  char bytes[8] = {};
  EXPECT_EQ(5u, VYFileStreamRead(bytes, 1, sizeof bytes, stream));
  EXPECT_STREQ("abcde", bytes);
  EXPECT_EQ(1, VYFileStreamEOF(stream));
}

// Asks for one byte that does not exist: the read passes the empty segments to the last one, and
// that move, not a byte delivered, turns the end state from 0 to 1.
TEST(Stream, OnlyEmptyFilesReachTheirEndOnTheFirstRead) {
  SegmentFiles files({"", "", ""});
  StreamGuard guard(files.Open());
  VYFileStream *stream = guard.get();
  ASSERT_NE(nullptr, stream);
  char byte = '#';
  EXPECT_EQ(0u, VYFileStreamRead(&byte, 1, 1, stream));
  EXPECT_EQ(Place({2, 0, 0}), PlaceOf(stream));
  EXPECT_EQ(1, VYFileStreamEOF(stream));
  EXPECT_EQ('#', byte);
}

// A count of 0 is a valid stream, not a failed open, whether the list is null or not. Each
// operation must cope with having no segment to stand in.
TEST(Stream, NoSegments) {
  const char *const unused[] = {"never opened"};
  // The cast gives the null pointer the same type as the decayed array; a bare nullptr would leave
  // the braced list without a common element type.
  for (const char *const *list : {static_cast<const char *const *>(nullptr), unused}) {
    StreamGuard guard(VYFileStreamOpen(list, 0, "rb"));
    VYFileStream *stream = guard.get();
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(0, stream->segmentCount);
    EXPECT_EQ(0, stream->totalSize);
    EXPECT_EQ(0, VYFileStreamTell(stream));
    EXPECT_EQ(1, VYFileStreamEOF(stream)) << "an empty stream stands at its end";
    char byte = '#';
    EXPECT_EQ(0u, VYFileStreamRead(&byte, 1, 1, stream));
    EXPECT_EQ(0u, VYFileStreamLockRead(&byte, 1, 1, stream));
    EXPECT_EQ('#', byte);
    // With a total of 0, the start is the one offset in range from SEEK_SET. SEEK_END needs a
    // distance from 1 to the total, so none is valid, while a forward seek of 5 stops at the end
    // it already stands at and succeeds.
    EXPECT_EQ(0, VYFileStreamSeek(stream, 0, SEEK_SET));
    EXPECT_EQ(-1, VYFileStreamSeek(stream, 1, SEEK_SET));
    EXPECT_EQ(-1, VYFileStreamSeek(stream, -1, SEEK_SET));
    EXPECT_EQ(-1, VYFileStreamSeek(stream, 1, SEEK_END));
    EXPECT_EQ(-1, VYFileStreamSeek(stream, 0, SEEK_END));
    EXPECT_EQ(0, VYFileStreamSeek(stream, 5, SEEK_CUR));
    // The lock's base is 0 here, so locked seeks have the same range as plain ones.
    VYFileStreamLockStartOffset(stream);
    EXPECT_EQ(0, VYFileStreamLockSeek(stream, 0, SEEK_SET));
    EXPECT_EQ(-1, VYFileStreamLockSeek(stream, 1, SEEK_SET));
    VYFileStreamUnlockStartOffset(stream);
    VYFileStreamRewind(stream);
    // None of the calls above, failed or not, may have moved the stream.
    EXPECT_EQ(Place({0, 0, 0}), PlaceOf(stream));
    EXPECT_EQ(1, VYFileStreamEOF(stream));
  }
}

TEST(Stream, RequestIsTheElementProductModulo32Bits) {
  // Longer than the 65536 bytes the second read should give, so a read that ignores the request
  // and runs to the end of the file would show.
  std::string content(70000, '\0');
  // i * 7 alone repeats every 256 bytes in a char; the i / 251 term shifts each repeat, so byte
  // 256 is 1 where byte 0 is 0, and bytes from the wrong place show.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + i / 251);
  SegmentFiles files({content});
  StreamGuard guard(files.Open());
  VYFileStream *stream = guard.get();
  ASSERT_NE(nullptr, stream);
  // As large as the whole file, so that even a read of all of it would fit.
  std::string buffer(content.size(), '#');
  // 2^16 x (2^16 + 1) asks for 2^16 bytes; 2^16 x 2^16 asks for none.
  EXPECT_EQ(0u, VYFileStreamRead(&buffer[0], 1u << 16, 1u << 16, stream));
  // The read of nothing must leave the stream at the start, since the next one is compared with
  // the content from byte 0.
  EXPECT_EQ(Place({0, 0, 0}), PlaceOf(stream));
  EXPECT_EQ(65536u, VYFileStreamRead(&buffer[0], 1u << 16, (1u << 16) + 1, stream));
  EXPECT_EQ(content.substr(0, 65536), buffer.substr(0, 65536));
  // The last 4464 bytes, 70000 - 65536, must be untouched.
  EXPECT_EQ(std::string(content.size() - 65536, '#'), buffer.substr(65536));
  EXPECT_EQ(Place({0, 65536, 65536}), PlaceOf(stream));
}

}  // namespace
