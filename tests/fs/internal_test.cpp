// Inside the library (native only): the delete when its tree is moved under it, the modes of
// the open that never waits, and how the fixed-size writer drives its stream when writes fail
// or memory runs out.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "os/os.h"
#include "support/fault_heap.h"
#include "support/os_override.h"
#include "support/test_support.h"

namespace {

// ---- The recursive delete when a folder of its tree is moved out of it during the walk.

struct MoveScript {
  std::string from;
  std::string to;
  bool moved = false;
};
MoveScript g_move;

// The walk's stack grows to 128 levels (8 KiB) when it is 64 levels down: far enough for the
// levels near the top to be closed. Then the folder is moved.
void MoveOnGrowth(size_t size) {
  if (!g_move.moved && size >= 8192)
    g_move.moved = rename(g_move.from.c_str(), g_move.to.c_str()) == 0;
}

// The walk comes back to the moved folder, finds that its ".." is not the level it left there,
// and stops: the outside folder it was moved to keeps its content, and the tree above the
// moved folder stays. The outside folder sits deeper in the temporary folder than the moved one sat
// in the tree, so even a walk that went on through ".." could not climb out of the temporary
// folder.
TEST(DeleteWalk, StopsWhenALevelIsMovedOutOfTheTree) {
  namespace fs = std::filesystem;
  const vytest::TempDir dir;
  const std::string tree = dir.Join("tree");
  const std::string above = dir.Join("p1/p2/p3/p4/p5/p6/p7");
  const std::string outside = above + "/outside";
  std::string top = tree + "/d/d/d/d";
  std::string chain = top + "/d";
  for (int level = 5; level < 200; ++level) chain += "/d";
  ASSERT_TRUE(fs::create_directories(chain));
  ASSERT_TRUE(fs::create_directories(outside));
  ASSERT_TRUE(vytest::WriteFile(outside + "/canary", "outside"));
  ASSERT_TRUE(vytest::WriteFile(above + "/canary", "above"));
  g_move = MoveScript{top + "/d", outside + "/moved"};
  {
    vytest::FaultHeap heap;
    heap.OnRequest(MoveOnGrowth);
    VYDeleteDir(tree.c_str());
  }
  ASSERT_TRUE(g_move.moved);
  EXPECT_EQ("outside", vytest::ReadFile(outside + "/canary"));
  EXPECT_EQ("above", vytest::ReadFile(above + "/canary"));
  EXPECT_TRUE(fs::is_directory(outside + "/moved"));
  EXPECT_TRUE(fs::is_directory(top));  // the level the walk could not go back to
}

// ---- The open that never waits (the stream's segments, the queries, the fixed-size file)
// keeps the runtime's modes: the same steps on two copies of a file, one opened by the table's
// open and one by fopen, leave the same bytes and read the same bytes.

struct Outcome {
  bool opened = false;
  std::string read;
  std::string after;
  bool operator==(const Outcome &o) const {
    return opened == o.opened && read == o.read && after == o.after;
  }
};

std::ostream &operator<<(std::ostream &out, const Outcome &o) {
  return out << (o.opened ? "opened" : "refused") << ", read \"" << o.read << "\", then \""
             << o.after << "\"";
}

Outcome Steps(FILE *(*open)(const char *, const char *), const std::string &path, bool exists,
              const char *mode) {
  if (exists) {
    EXPECT_TRUE(vytest::WriteFile(path, "abcdef"));
  }
  Outcome outcome;
  FILE *file = open(path.c_str(), mode);
  outcome.opened = file != nullptr;
  if (file != nullptr) {
    fwrite("XY", 1, 2, file);  // fails on a read-only stream
    fflush(file);
    fseek(file, 0, SEEK_SET);
    char buffer[16];
    outcome.read.assign(buffer, fread(buffer, 1, sizeof buffer, file));
    fclose(file);
  }
  bool ok = false;
  outcome.after = vytest::ReadFile(path, &ok);
  if (!ok) outcome.after = "(no file)";
  return outcome;
}

TEST(NoWaitOpen, ModesActAsTheRuntimesFopen) {
  vytest::TempDir dir;
  for (const char *mode :
       {"r",  "rb",  "rt", "r+",  "rb+", "r+b", "w",  "wb", "w+", "wb+", "a", "ab",
        "a+", "ab+", "wx", "w+x", "re",  "we",  "rm", "",   "z",  "+r",  "br"}) {
    for (const bool exists : {true, false}) {
      SCOPED_TRACE(std::string("mode \"") + mode + (exists ? "\", existing file" : "\", missing"));
      const Outcome ours = Steps(vy::os::table().fopen, dir.Join("ours"), exists, mode);
      const Outcome theirs = Steps(fopen, dir.Join("theirs"), exists, mode);
      EXPECT_EQ(theirs, ours);
      remove(dir.Join("ours").c_str());
      remove(dir.Join("theirs").c_str());
    }
  }
  const Outcome shared =
      Steps([](const char *path, const char *) { return vy::os::table().fopen_shared_write(path); },
            dir.Join("shared"), true, "wb");
  EXPECT_EQ(Steps(fopen, dir.Join("theirs"), true, "wb"), shared);
}

// ---- The fixed-size writer against a scripted stream.

struct Script {
  size_t fail_at = SIZE_MAX;  // the write (from 0) that fails, writing nothing
  size_t writes = 0;
  size_t closes = 0;
  uint64_t bytes = 0;
  bool only_ones = true;
};
Script g_script;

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
    os_->fopen_shared_write = ScriptedOpen;
    os_->fwrite = ScriptedWrite;
    os_->fclose = ScriptedClose;
  }

  vytest::FaultHeap heap_;
  vytest::OsOverride os_;  // over the heap: the scripted stream
};

TEST_F(FixSizeWriter, CountAbove32BitsIsHonouredInFull) {
  const uint64_t count = (uint64_t{1} << 32) + 5;
  EXPECT_EQ(0, VYCreateFixSizeFile("any", count));
  EXPECT_EQ(count, g_script.bytes);
  EXPECT_TRUE(g_script.only_ones);
  EXPECT_EQ(1u, g_script.closes);
}

TEST_F(FixSizeWriter, StopsAtTheFirstFailedWriteAndStillCloses) {
  g_script.fail_at = 2;
  EXPECT_EQ(0, VYCreateFixSizeFile("any", uint64_t{1} << 40));
  EXPECT_EQ(3u, g_script.writes);  // two good writes, the failed one, nothing after it
  EXPECT_EQ(1u, g_script.closes);
}

TEST_F(FixSizeWriter, WithoutMemoryWritesSmallerBlocks) {
  heap_.FailEvery();
  EXPECT_EQ(0, VYCreateFixSizeFile("any", 100000));
  EXPECT_EQ(100000u, g_script.bytes);
  EXPECT_TRUE(g_script.only_ones);
  EXPECT_EQ(1u, g_script.closes);
}

TEST_F(FixSizeWriter, NothingIsWrittenWhenTheOpenFails) {
  os_->fopen_shared_write = [](const char *) -> FILE * { return nullptr; };
  EXPECT_EQ(0, VYCreateFixSizeFile("any", 10));
  EXPECT_EQ(0u, g_script.writes);
  EXPECT_EQ(0u, g_script.closes);
}

}  // namespace
