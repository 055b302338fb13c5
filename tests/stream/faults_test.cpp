// Faults injected through the os table (native build only): exhausted heap and failing
// positioning during open, reads that end early or fail, seeks the platform refuses.
#include <stdint.h>
#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/fault_heap.h"
#include "support/os_override.h"
#include "stream/stream_fixture.h"

namespace {

using vytest::Place;
using vytest::PlaceOf;
using vytest::SegmentFiles;
using vytest::StreamGuard;

// Counts what the library takes from the heap (a FaultHeap) and the file system, and fails the
// calls it is told to fail. The original table comes back when the fixture ends.
struct Faults {
  static Faults *current;
  vytest::FaultHeap heap;
  vytest::OsOverride os;  // over the fault heap
  const vy::os::Table &real = os.saved();
  long opens = 0, closes = 0;
  long seek_calls = 0, fail_seek_at = -1;  // index of the seek64 call to fail
  long tell_calls = 0, fail_tell_at = -1;
  long rewind_calls = 0;
  long read_calls = 0, short_read_at = -1;  // that fread reads only `reported` bytes,
  size_t reported = 0;                      // then reports a read error if `error` is set
  bool error = false;
  bool irregular = false;  // the opens report no regular file, as a device's would
  FILE *failed = nullptr;  // the file whose error indicator is set, until it is rewound

  Faults() {
    current = this;
    vy::os::Table &table = os.table();
    table.open_narrow = [](const char *path, const char *mode, int64_t *regular_size) {
      FILE *file = current->real.open_narrow(path, mode, regular_size);
      if (file != nullptr) ++current->opens;
      if (current->irregular && regular_size != nullptr) *regular_size = -1;
      return file;
    };
    table.fclose = [](FILE *file) {
      ++current->closes;
      return current->real.fclose(file);
    };
    table.seek64 = [](FILE *file, int64_t offset, int origin) {
      if (current->seek_calls++ == current->fail_seek_at) return -1;
      return current->real.seek64(file, offset, origin);
    };
    table.tell64 = [](FILE *file) {
      if (current->tell_calls++ == current->fail_tell_at) return int64_t{-1};
      return current->real.tell64(file);
    };
    table.fread = [](void *dest, size_t size, size_t count, FILE *file) {
      if (current->read_calls++ != current->short_read_at || size * count <= current->reported) {
        return current->real.fread(dest, size, count, file);
      }
      if (current->error) current->failed = file;
      return current->real.fread(dest, 1, current->reported, file) / size;
    };
    table.ferror = [](FILE *file) {
      return file == current->failed ? 1 : current->real.ferror(file);
    };
    table.rewind = [](FILE *file) {
      ++current->rewind_calls;
      if (file == current->failed) current->failed = nullptr;
      current->real.rewind(file);
    };
  }
  ~Faults() { current = nullptr; }
  Faults(const Faults &) = delete;
  Faults &operator=(const Faults &) = delete;

  // Starts a new count; `fail_alloc_at` (from 0) is the heap request to refuse, -1 none.
  void Reset(long fail_alloc_at = -1) {
    heap.FailRequest(fail_alloc_at + 1);
    opens = closes = 0;
    seek_calls = tell_calls = rewind_calls = read_calls = 0;
    fail_seek_at = fail_tell_at = short_read_at = -1;
    error = false;
  }
  bool Balanced() const {
    return heap.outstanding() == 0 && heap.foreign_frees() == 0 && opens == closes;
  }
};

Faults *Faults::current = nullptr;

const std::vector<std::string> kFiveZeroSeven = {"ABCDE", "", "abcdefg"};

TEST(StreamFaults, OpenWithAnExhaustedHeapGivesNullAndLeaksNothing) {
  SegmentFiles files(kFiveZeroSeven);
  Faults faults;
  // Fail each allocation in turn, until the open needs no more than it gets.
  for (long fail = 0;; ++fail) {
    faults.Reset(fail);
    VYFileStream *stream = files.Open();
    if (stream != nullptr) {
      EXPECT_GE(fail, 3) << "the record and its two arrays are three blocks";
      EXPECT_EQ(12, stream->totalSize);
      VYFileStreamClose(stream);
      EXPECT_TRUE(faults.Balanced());
      break;
    }
    EXPECT_TRUE(faults.Balanced())
        << "allocation " << fail << " failed: " << faults.heap.outstanding() << " blocks left, "
        << faults.heap.foreign_frees() << " foreign frees; " << faults.opens << " files, "
        << faults.closes << " closed";
    ASSERT_LT(fail, 100);
  }
}

TEST(StreamFaults, OpenThatCannotMeasureASegmentGivesNullAndLeaksNothing) {
  SegmentFiles files(kFiveZeroSeven);
  Faults faults;
  // Measured by moving to the end, as a file that is not a regular one is.
  faults.irregular = true;
  for (long fail = 0; fail < 3; ++fail) {
    for (bool tell : {false, true}) {
      SCOPED_TRACE((tell ? "tell " : "seek ") + std::to_string(fail));
      faults.Reset();
      (tell ? faults.fail_tell_at : faults.fail_seek_at) = fail;
      EXPECT_EQ(nullptr, files.Open());
      EXPECT_TRUE(faults.Balanced());
      EXPECT_EQ(3, faults.opens);
    }
  }
}

TEST(StreamFaults, ReadAllocatesNothing) {
  const std::string big(1u << 20, 'b');
  SegmentFiles files({"ABCDE", big, "", "abcdefg"});
  StreamGuard guard(files.Open());
  VYFileStream *stream = guard.get();
  ASSERT_NE(nullptr, stream);
  Faults faults;
  std::string buffer(2u << 20, '#');
  EXPECT_EQ(big.size() + 12, VYFileStreamRead(&buffer[0], 1, 2u << 20, stream));
  EXPECT_EQ(0, faults.heap.requests());
  EXPECT_EQ(0u, stream->readSlack);
}

// A segment file whose read ends early (it reports the end of the file) or fails (it reports
// a read error) part way. An early end makes the segment as long as what it delivered and the
// read goes on with the next one; an error ends the stream there, every later segment empty.
// Either way the stream stands at its end, a further read gives nothing, and a seek back to 0
// and a read to the end give the same bytes again.
TEST(StreamFaults, ShortReadSetsTheSizesFromWhatWasDelivered) {
  struct Case {
    const char *name;
    long failing_read;  // which fread of the read is short
    size_t delivered;   // what it delivers
    bool error;
    std::string bytes;
    std::vector<int64_t> sizes;
    Place at;
  };
  const Case cases[] = {
      {"EndInFirstSegment", 0, 2, false, "ABabcdefg", {2, 0, 7}, {2, 7, 9}},
      {"EndAtTheStart", 0, 0, false, "abcdefg", {0, 0, 7}, {2, 7, 7}},
      {"EndInLastSegment", 1, 3, false, "ABCDEabc", {5, 0, 3}, {2, 3, 8}},
      {"ErrorInFirstSegment", 0, 2, true, "AB", {2, 0, 0}, {2, 0, 2}},
      {"ErrorAtTheStart", 0, 0, true, "", {0, 0, 0}, {2, 0, 0}},
      {"ErrorInLastSegment", 1, 3, true, "ABCDEabc", {5, 0, 3}, {2, 3, 8}},
      {"ErrorAtTheStartOfLastSegment", 1, 0, true, "ABCDE", {5, 0, 0}, {2, 0, 5}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SegmentFiles files(kFiveZeroSeven);
    StreamGuard guard(files.Open());
    VYFileStream *stream = guard.get();
    ASSERT_NE(nullptr, stream);
    Faults faults;
    faults.short_read_at = c.failing_read;
    faults.reported = c.delivered;
    faults.error = c.error;
    std::string buffer(64, '#');
    const uint32_t got = VYFileStreamRead(&buffer[0], 1, 64, stream);
    EXPECT_EQ(c.bytes, buffer.substr(0, got));
    EXPECT_EQ(std::string::npos, buffer.find_first_not_of('#', got));
    EXPECT_EQ(c.sizes, std::vector<int64_t>(stream->segmentSizes, stream->segmentSizes + 3));
    const int64_t total = static_cast<int64_t>(c.bytes.size());
    EXPECT_EQ(total, stream->totalSize);
    EXPECT_EQ(c.at, PlaceOf(stream));
    EXPECT_EQ(1, VYFileStreamEOF(stream));
    EXPECT_EQ(0u, VYFileStreamRead(&buffer[0], 1, 64, stream));
    EXPECT_EQ(c.at, PlaceOf(stream));

    faults.Reset();
    ASSERT_EQ(0, VYFileStreamSeek(stream, 0, SEEK_SET));
    buffer.assign(64, '#');
    const uint32_t again = VYFileStreamRead(&buffer[0], 1, 64, stream);
    EXPECT_EQ(c.bytes, buffer.substr(0, again));
    EXPECT_EQ(1, VYFileStreamEOF(stream));
    EXPECT_EQ(total, stream->totalSize);
    if (total > 1) {  // a place inside the shortened stream, from the end
      ASSERT_EQ(0, VYFileStreamSeek(stream, total - 1, SEEK_END));
      EXPECT_EQ(1u, VYFileStreamRead(&buffer[0], 1, 1, stream));
      EXPECT_EQ(c.bytes[1], buffer[0]);
    }
  }
}

// A seek that the platform refuses changes nothing: not the record, not the current file.
TEST(StreamFaults, RefusedSeekChangesNothing) {
  struct Case {
    int64_t offset;
    int32_t origin;
    bool locked_name;
  };
  const Case cases[] = {
      {9, SEEK_SET, false}, {3, SEEK_END, false}, {2, SEEK_SET, true}, {8, SEEK_END, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + " from " + std::to_string(c.origin));
    SegmentFiles files(kFiveZeroSeven);
    StreamGuard guard(files.Open());
    VYFileStream *stream = guard.get();
    ASSERT_NE(nullptr, stream);
    ASSERT_EQ(0, VYFileStreamSeek(stream, 2, SEEK_SET));
    VYFileStreamLockStartOffset(stream);
    Faults faults;
    faults.fail_seek_at = 0;
    EXPECT_EQ(-1, c.locked_name ? VYFileStreamLockSeek(stream, c.offset, c.origin)
                                : VYFileStreamSeek(stream, c.offset, c.origin));
    EXPECT_EQ(Place({0, 2, 2}), PlaceOf(stream));
    EXPECT_EQ(2, stream->lockedPosition);
    std::string buffer(16, '#');
    EXPECT_EQ(10u, VYFileStreamRead(&buffer[0], 1, 16, stream));
    EXPECT_EQ("CDEabcdefg", buffer.substr(0, 10));
  }
}

// What each operation costs in moves of the files: a read puts the current file in place
// once (a rewind at a segment's start, else one seek) and rewinds each later file it enters;
// a seek from the start or the end moves its target's file once; a rewind rewinds every file.
// Counted over the steps after open, on files of 5, 0, 7 and 3 bytes.
TEST(StreamFaults, EachOperationMovesTheFilesItNeedsOnce) {
  using Steps = std::function<void(VYFileStream *)>;
  struct Case {
    const char *name;
    Steps steps;
    long rewinds, seeks, reads;
  };
  const auto read = [](VYFileStream *stream, uint32_t count) {
    std::string buffer(count, '#');
    return VYFileStreamRead(&buffer[0], 1, count, stream);
  };
  const Case cases[] = {
      {"ReadToTheEnd", [&](VYFileStream *s) { read(s, 64); }, 4, 0, 3},
      {"ReadToTheEndInSmallRequests",
       [&](VYFileStream *s) {
         while (read(s, 4) > 0) {
         }
       },
       4, 2, 5},
      {"RewindAfterOpen", [](VYFileStream *s) { VYFileStreamRewind(s); }, 4, 0, 0},
      {"SeekToZeroAfterOpen", [](VYFileStream *s) { VYFileStreamSeek(s, 0, SEEK_SET); }, 4, 0, 0},
      {"RewindAfterTheEnd",
       [&](VYFileStream *s) {
         read(s, 64);
         VYFileStreamRewind(s);
       },
       8, 0, 3},
      {"SeekToTheSamePlaceTwice",
       [](VYFileStream *s) {
         VYFileStreamSeek(s, 9, SEEK_SET);
         VYFileStreamSeek(s, 9, SEEK_SET);
         VYFileStreamSeek(s, 6, SEEK_END);
       },
       0, 3, 0},
      {"SeekFromTheEndToTheStartOfAFile", [](VYFileStream *s) { VYFileStreamSeek(s, 3, SEEK_END); },
       0, 1, 0},
      {"SeekThenRead",
       [&](VYFileStream *s) {
         VYFileStreamSeek(s, 9, SEEK_SET);
         read(s, 1);
         VYFileStreamSeek(s, 9, SEEK_SET);
       },
       0, 3, 1},
      {"ForwardSeekToTheEndThenRewind",
       [](VYFileStream *s) {
         VYFileStreamSeek(s, 100, SEEK_CUR);
         VYFileStreamRewind(s);
       },
       8, 3, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SegmentFiles files({"ABCDE", "", "abcdefg", "xyz"});
    StreamGuard guard(files.Open());
    ASSERT_NE(nullptr, guard.get());
    Faults faults;
    c.steps(guard.get());
    EXPECT_EQ(c.rewinds, faults.rewind_calls);
    EXPECT_EQ(c.seeks, faults.seek_calls);
    EXPECT_EQ(c.reads, faults.read_calls);
  }
}

}  // namespace
