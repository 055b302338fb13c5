// Faults injected through the os table (native build only): exhausted heap and failing
// positioning during open, reads that deliver less than asked, seeks the platform refuses.
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/os_override.h"
#include "stream/stream_fixture.h"

namespace {

using vytest::Place;
using vytest::PlaceOf;
using vytest::SegmentFiles;
using vytest::StreamGuard;

// Counts what the library takes from the heap and the file system, and fails the calls it is
// told to fail. The original table comes back when the fixture ends.
struct Faults {
  static Faults *current;
  vytest::OsOverride os;
  const vy::os::Table &real = os.saved();
  long allocations = 0, releases = 0, opens = 0, closes = 0;
  long alloc_calls = 0, fail_alloc_at = -1;  // index of the allocation call to fail
  long seek_calls = 0, fail_seek_at = -1;    // index of the seek64 call to fail
  long tell_calls = 0, fail_tell_at = -1;
  long read_calls = 0, short_read_at = -1;  // that fread reads in full but reports `reported`
  size_t reported = 0;

  Faults() {
    current = this;
    vy::os::Table &table = os.table();
    table.malloc = [](size_t size) {
      return current->Count(current->Fail() ? nullptr : current->real.malloc(size));
    };
    table.calloc = [](size_t n, size_t size) {
      return current->Count(current->Fail() ? nullptr : current->real.calloc(n, size));
    };
    table.free = [](void *block) {
      if (block != nullptr) ++current->releases;
      current->real.free(block);
    };
    table.fopen = [](const char *path, const char *mode) {
      FILE *file = current->real.fopen(path, mode);
      if (file != nullptr) ++current->opens;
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
      const size_t got = current->real.fread(dest, size, count, file);
      if (current->read_calls++ == current->short_read_at && got > current->reported) {
        return current->reported;
      }
      return got;
    };
  }
  ~Faults() { current = nullptr; }
  Faults(const Faults &) = delete;
  Faults &operator=(const Faults &) = delete;

  bool Fail() { return alloc_calls++ == fail_alloc_at; }
  void *Count(void *block) {
    if (block != nullptr) ++allocations;
    return block;
  }
  void Reset() {
    allocations = releases = opens = closes = 0;
    alloc_calls = seek_calls = tell_calls = read_calls = 0;
    fail_alloc_at = fail_seek_at = fail_tell_at = short_read_at = -1;
  }
  bool Balanced() const { return allocations == releases && opens == closes; }
};

Faults *Faults::current = nullptr;

const std::vector<std::string> kFiveZeroSeven = {"ABCDE", "", "abcdefg"};

TEST(StreamFaults, OpenWithAnExhaustedHeapGivesNullAndLeaksNothing) {
  SegmentFiles files(kFiveZeroSeven);
  Faults faults;
  // Fail each allocation in turn, until the open needs no more than it gets.
  for (long fail = 0;; ++fail) {
    faults.Reset();
    faults.fail_alloc_at = fail;
    VYFileStream *stream = files.Open();
    if (stream != nullptr) {
      EXPECT_GE(fail, 3) << "the record and its two arrays are three blocks";
      EXPECT_EQ(12, stream->totalSize);
      VYFileStreamClose(stream);
      EXPECT_TRUE(faults.Balanced());
      break;
    }
    EXPECT_TRUE(faults.Balanced()) << "allocation " << fail << " failed: " << faults.allocations
                                   << " blocks, " << faults.releases << " released; "
                                   << faults.opens << " files, " << faults.closes << " closed";
    ASSERT_LT(fail, 100);
  }
}

TEST(StreamFaults, OpenThatCannotMeasureASegmentGivesNullAndLeaksNothing) {
  SegmentFiles files(kFiveZeroSeven);
  Faults faults;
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
  EXPECT_EQ(0, faults.alloc_calls);
  EXPECT_EQ(0u, stream->readSlack);
}

// A segment file that fails part way: the read stops with the bytes delivered, and the file is
// put back where the record says it stands, whatever the failing read did to its position.
TEST(StreamFaults, ReadErrorStopsTheReadAndKeepsTheRecordTrue) {
  struct Case {
    const char *name;
    long failing_read;  // which fread of the read fails
    size_t delivered;   // what it reports
    uint32_t result;
    std::string bytes;
    Place at;
    std::string rest;  // what a following read of everything gives
  };
  const Case cases[] = {
      {"FirstSegment", 0, 2, 2, "AB", {0, 2, 2}, "CDEabcdefg"},
      {"FirstSegmentNothing", 0, 0, 0, "", {0, 0, 0}, "ABCDEabcdefg"},
      {"LaterSegment", 1, 3, 8, "ABCDEabc", {2, 3, 8}, "defg"},
      {"LaterSegmentNothing", 1, 0, 5, "ABCDE", {2, 0, 5}, "abcdefg"},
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
    std::string buffer(64, '#');
    const uint32_t got = VYFileStreamRead(&buffer[0], 1, 64, stream);
    EXPECT_EQ(c.result, got);
    EXPECT_EQ(c.bytes, buffer.substr(0, got));
    EXPECT_EQ(c.at, PlaceOf(stream));
    faults.Reset();
    buffer.assign(64, '#');
    const uint32_t rest = VYFileStreamRead(&buffer[0], 1, 64, stream);
    EXPECT_EQ(c.rest, buffer.substr(0, rest));
    EXPECT_EQ(Place({2, 7, 12}), PlaceOf(stream));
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

}  // namespace
