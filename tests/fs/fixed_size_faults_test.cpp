// Inside the library: how the fixed-size writer drives its stream when writes fail, memory
// runs out or no room can be reserved.
#include <stdint.h>
#include <stdio.h>

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "os/os.h"
#include "support/fault_heap.h"
#include "support/os_override.h"
#include "support/test_support.h"

namespace {

// ---- The fixed-size writer against a scripted stream.

struct Script {
  size_t fail_at = SIZE_MAX;  // the write (from 0) that fails, writing nothing
  bool no_room = false;       // every reservation fails
  size_t writes = 0;
  size_t closes = 0;
  uint64_t bytes = 0;
  bool only_ones = true;
  // Each reservation: its size and the writes and closes made before it.
  struct Reservation {
    uint64_t size;
    size_t writes, closes;
    bool operator==(const Reservation &other) const {
      return size == other.size && writes == other.writes && closes == other.closes;
    }
  };
  std::vector<Reservation> reservations;
};
Script g_script;

std::ostream &operator<<(std::ostream &out, const Script::Reservation &r) {
  return out << "{size " << r.size << " after " << r.writes << " writes, " << r.closes
             << " closes}";
}

int ScriptedReserve(FILE *, uint64_t size) {
  g_script.reservations.push_back({size, g_script.writes, g_script.closes});
  return g_script.no_room ? -1 : 0;
}

size_t ScriptedWrite(const void *src, size_t size, size_t count, FILE *) {
  if (g_script.writes++ == g_script.fail_at) return 0;
  const size_t length = size * count;
  // Every byte of the first megabyte, then the first and last byte of each write.
  const auto *bytes = static_cast<const unsigned char *>(src);
  if (g_script.bytes < (1u << 20)) {
    for (size_t i = 0; i < length; ++i) g_script.only_ones &= bytes[i] == 0x01;
  } else if (length != 0) {
    g_script.only_ones &= bytes[0] == 0x01 && bytes[length - 1] == 0x01;
  }
  g_script.bytes += length;
  return count;
}

int ScriptedClose(FILE *) {
  ++g_script.closes;
  return 0;
}

FILE *ScriptedOpen(const char *) { return reinterpret_cast<FILE *>(&g_script); }

class FixSizeWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    g_script = Script();
    os_->open_narrow_shared_write = ScriptedOpen;
    os_->fwrite = ScriptedWrite;
    os_->fclose = ScriptedClose;
    os_->reserve_space = ScriptedReserve;
  }

  vytest::FaultHeap heap_;
  vytest::OsOverride os_;  // over the heap: the scripted stream
};

using Reservations = std::vector<Script::Reservation>;

// The whole count is reserved before the first write, and nothing is given back.
TEST_F(FixSizeWriter, CountAbove32BitsIsHonouredInFull) {
  const uint64_t count = (uint64_t{1} << 32) + 5;
  EXPECT_EQ(0, VYCreateFixSizeFile("any", count));
  EXPECT_EQ(count, g_script.bytes);
  EXPECT_TRUE(g_script.only_ones);
  EXPECT_EQ(1u, g_script.closes);
  EXPECT_EQ((Reservations{{count, 0, 0}}), g_script.reservations);
  EXPECT_EQ(0, heap_.outstanding()) << "the fill block is released";
}

// The room not filled is given back after the failed write, before the close.
TEST_F(FixSizeWriter, StopsAtTheFirstFailedWriteAndStillCloses) {
  g_script.fail_at = 2;
  EXPECT_EQ(0, VYCreateFixSizeFile("any", uint64_t{1} << 40));
  EXPECT_EQ(3u, g_script.writes);  // two good writes, the failed one, nothing after it
  EXPECT_EQ(1u, g_script.closes);
  EXPECT_EQ((Reservations{{uint64_t{1} << 40, 0, 0}, {0, 3, 0}}), g_script.reservations);
}

// A reservation the platform refuses changes nothing else: the same writes, nothing to give
// back after a failed one.
TEST_F(FixSizeWriter, ARefusedReservationLeavesTheSameWrites) {
  g_script.no_room = true;
  EXPECT_EQ(0, VYCreateFixSizeFile("any", 3000000));
  EXPECT_EQ(3000000u, g_script.bytes);
  EXPECT_TRUE(g_script.only_ones);
  EXPECT_EQ(1u, g_script.closes);
  g_script = Script();
  g_script.no_room = true;
  g_script.fail_at = 1;
  EXPECT_EQ(0, VYCreateFixSizeFile("any", 3000000));
  EXPECT_EQ(2u, g_script.writes);
  EXPECT_EQ((Reservations{{3000000, 0, 0}}), g_script.reservations);
}

TEST_F(FixSizeWriter, NoRoomIsReservedForAnEmptyFile) {
  EXPECT_EQ(0, VYCreateFixSizeFile("any", 0));
  EXPECT_EQ(0u, g_script.writes);
  EXPECT_TRUE(g_script.reservations.empty());
}

TEST_F(FixSizeWriter, WithoutMemoryWritesSmallerBlocks) {
  heap_.FailEvery();
  EXPECT_EQ(0, VYCreateFixSizeFile("any", 100000));
  EXPECT_EQ(100000u, g_script.bytes);
  EXPECT_TRUE(g_script.only_ones);
  EXPECT_EQ(1u, g_script.closes);
}

TEST_F(FixSizeWriter, NothingIsWrittenWhenTheOpenFails) {
  os_->open_narrow_shared_write = [](const char *) -> FILE * { return nullptr; };
  EXPECT_EQ(0, VYCreateFixSizeFile("any", 10));
  EXPECT_EQ(0u, g_script.writes);
  EXPECT_EQ(0u, g_script.closes);
}

struct RealFile {
  vytest::TempDir dir;
  std::string path = dir.Join("reserved");
};

// With the platform refusing every reservation, the files are what they are with it.
TEST(ReserveSpace, RefusedEverywhereTheFilesAreTheSame) {
  RealFile real;
  vytest::OsOverride os;
  os->reserve_space = [](FILE *, uint64_t) { return -1; };
  for (uint64_t count : {uint64_t{0}, uint64_t{1}, uint64_t{(1u << 20) + 7}}) {
    EXPECT_EQ(0, VYCreateFixSizeFile(real.path.c_str(), count));
    EXPECT_EQ(std::string(count, '\x01'), vytest::ReadFile(real.path)) << count;
  }
}

}  // namespace
