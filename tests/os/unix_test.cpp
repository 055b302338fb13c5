// Inside the library (native only): the delete when its tree is moved under it, the modes of
// the open that never waits, and the reservation of room on real files.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "os/os.h"
#include "support/fault_heap.h"
#include "support/os_override.h"
#include "support/process.h"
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
// keeps the runtime's modes: the same steps on copies of a file, opened by the table's opens
// and by fopen, leave the same bytes and read the same bytes.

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

// The walk's blocks grow with the depth, not with all the names it meets: 2000 sibling folders
// of 200-byte names take no block larger than a few names' worth.
size_t g_largest = 0;

TEST(DeleteWalk, BlocksGrowWithTheDepthNotWithTheNames) {
  const vytest::TempDir dir;
  const std::string tree = dir.Join("tree");
  for (int i = 0; i < 2000; ++i) {
    std::string name = std::to_string(i);
    name.resize(200, 'n');
    ASSERT_TRUE(std::filesystem::create_directories(tree + "/" + name));
  }
  vytest::OsOverride os;
  g_largest = 0;
  os->malloc = [](size_t size) {
    if (size > g_largest) g_largest = size;
    return malloc(size);
  };
  EXPECT_EQ(0, VYDeleteDir(tree.c_str()));
  EXPECT_FALSE(std::filesystem::exists(tree));
  EXPECT_GT(size_t{64} << 10, g_largest);
}

TEST(NoWaitOpen, ModesActAsTheRuntimesFopen) {
  vytest::TempDir dir;
  for (const char *mode :
       {"r",  "rb",  "rt", "r+",  "rb+", "r+b", "w",  "wb", "w+", "wb+", "a", "ab",
        "a+", "ab+", "wx", "w+x", "re",  "we",  "rm", "",   "z",  "+r",  "br"}) {
    for (const bool exists : {true, false}) {
      SCOPED_TRACE(std::string("mode \"") + mode + (exists ? "\", existing file" : "\", missing"));
      const Outcome ours =
          Steps([](const char *path,
                   const char *m) { return vy::os::table().open_narrow(path, m, nullptr); },
                dir.Join("ours"), exists, mode);
      // The queries' open of a UTF-8 name is the same open on Linux.
      const Outcome utf8 =
          Steps(vy::os::table().open_utf8_file, dir.Join("caf\xC3\xA9"), exists, mode);
      const Outcome theirs = Steps(fopen, dir.Join("theirs"), exists, mode);
      EXPECT_EQ(theirs, ours);
      EXPECT_EQ(theirs, utf8);
      remove(dir.Join("ours").c_str());
      remove(dir.Join("caf\xC3\xA9").c_str());
      remove(dir.Join("theirs").c_str());
    }
  }
  const Outcome shared = Steps(
      [](const char *path, const char *) { return vy::os::table().open_narrow_shared_write(path); },
      dir.Join("shared"), true, "wb");
  EXPECT_EQ(Steps(fopen, dir.Join("theirs"), true, "wb"), shared);
}

// ---- The reservation on real files (the file system may not keep room beyond a file's end;
// then only the length is checked).

struct RealFile {
  vytest::TempDir dir;
  std::string path = dir.Join("reserved");
};

TEST(ReserveSpace, KeepsTheLengthAndGivesTheRoomBack) {
  RealFile real;
  FILE *file = fopen(real.path.c_str(), "wb");
  ASSERT_NE(nullptr, file);
  ASSERT_EQ(5u, fwrite("ones!", 1, 5, file));
  const int reserved = vy::os::table().reserve_space(file, 8u << 20);
  fflush(file);
  struct stat st;
  ASSERT_EQ(0, fstat(fileno(file), &st));
  EXPECT_EQ(5, st.st_size);
  const bool kept = reserved == 0 && st.st_blocks * 512 >= (8 << 20);
  EXPECT_EQ(0, vy::os::table().reserve_space(file, 0));
  ASSERT_EQ(0, fstat(fileno(file), &st));
  EXPECT_EQ(5, st.st_size);
  if (kept) {
    EXPECT_LT(st.st_blocks * 512, 1 << 20);
  }
  fclose(file);
  EXPECT_EQ("ones!", vytest::ReadFile(real.path));
  if (!kept) GTEST_SKIP() << "the file system keeps no room beyond the end of a file";
}

// Room the writes could never fill is not taken: a file-size limit below it.
TEST(ReserveSpace, RefusesRoomBeyondTheFileSizeLimit) {
  RealFile real;
  const vytest::ChildResult child = vytest::RunInChild([&] {
    rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
    limit.rlim_cur = 1 << 20;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    FILE *file = fopen(real.path.c_str(), "wb");
    if (file == nullptr) return 3;
    const int result = vy::os::table().reserve_space(file, 2 << 20);
    struct stat st;
    const int stat_result = fstat(fileno(file), &st);
    fclose(file);
    if (result != -1) return 4;
    if (stat_result != 0 || st.st_blocks * 512 >= (1 << 20)) return 5;
    // Room of exactly the limit can be filled, and is taken.
    file = fopen(real.path.c_str(), "wb");
    if (file == nullptr) return 6;
    const int exact = vy::os::table().reserve_space(file, 1 << 20);
    fclose(file);
    return exact == 0 ? 0 : 7;
  });
  EXPECT_TRUE(child.Passed()) << child << " (its exit code names the failed step)";
}

}  // namespace
