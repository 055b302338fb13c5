// VYDeleteDir under Wine on the fixture of wine_fixture.sh: links made on the Linux side,
// which Wine shows as plain files and folders, a drive whose root is refused under every name,
// trees that only a walk by relative names reaches, and a race against a process that swaps a
// folder of the tree for a link. Nothing outside the named tree may change.
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "fs_fixture.h"
#include "support/test_support.h"

namespace vytest {
namespace {

using vytest::ReadFile;

// The fixture's folder and the drive letter ("Q:") of its own drive, from the environment.
class WineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *fixture = getenv("VY_WINE_FIXTURE");
    const char *drive = getenv("VY_WINE_DRIVE");
    if (fixture == nullptr || fixture[0] == 0) {
      GTEST_SKIP() << "no fixture: run through wine_fixture.sh";
    }
    fixture_ = fixture;
    drive_ = drive != nullptr ? drive : "";
  }

  std::string At(const std::string &name) const { return fixture_ + "\\" + name; }

  bool Touch(const std::string &name) const { return vytest::WriteFile(At(name), "1"); }

  void ExpectOutsideIntact(const std::string &after) {
    EXPECT_EQ("keep me", ReadFile(At("outside\\dir\\precious"))) << after;
    EXPECT_EQ("keep me too", ReadFile(At("outside\\file"))) << after;
  }

  std::string fixture_;
  std::string drive_;
};

TEST_F(WineFixture, NothingOutsideTheTreeChanges) {
  struct Case {
    const char *name;
    const char *kept;  // what must still be there afterwards, if anything
  };
  const Case cases[] = {
      {"plain-tree", nullptr},  // no link: deleted as a whole
      // Wine opens what a Unix link names: the walk leaves such a link, and the folders above it.
      {"file-tree", "file-tree\\sub\\to-file"},
      {"dir-tree", "dir-tree\\sub\\deeper\\to-dir"},
      {"file-link", nullptr},  // Wine cannot remove a link by itself: the link may stay
      {"dir-link", nullptr},
      {"dir-link\\", nullptr},
  };
  // Wine follows the links: what they name is the outside.
  ASSERT_EQ("keep me too", ReadFile(At("file-link")));
  ASSERT_EQ("keep me", ReadFile(At("dir-tree\\sub\\deeper\\to-dir\\precious")));
  for (const Case &c : cases) {
    EXPECT_EQ(0, VYDeleteDir(At(c.name).c_str())) << c.name;
    ExpectOutsideIntact(c.name);
    EXPECT_TRUE(IsDir(At("outside\\dir"))) << c.name;
    if (c.kept != nullptr) {
      EXPECT_TRUE(Exists(At(c.kept))) << c.name;
    }
  }
  EXPECT_FALSE(Exists(At("plain-tree")));
}

TEST_F(WineFixture, TreesOnlyARelativeWalkReaches) {
  struct Case {
    const char *name;
    const char *why;
  };
  const Case cases[] = {
      {"deep", "100 levels of 200-character names"},
      {"dots-tree", "names with trailing dots and spaces"},
  };
  // A top named by more than MAX_PATH characters: three levels down the deep tree.
  const std::string level(200, 'n');
  const std::string inner = "deep\\" + level + "\\" + level + "\\" + level;
  // Attributes through the "\\?\" form, which is not limited to MAX_PATH.
  auto attributes = [this](const std::string &name) {
    const std::string full = "\\\\?\\" + At(name);
    return GetFileAttributesW(std::wstring(full.begin(), full.end()).c_str());
  };
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, attributes(inner));
  EXPECT_EQ(0, VYDeleteDir(At(inner).c_str()));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, attributes(inner));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, attributes("deep\\" + level + "\\" + level));
  for (const Case &c : cases) {
    ASSERT_TRUE(IsDir(At(c.name))) << c.name;
    EXPECT_EQ(0, VYDeleteDir(At(c.name).c_str())) << c.why;
    EXPECT_FALSE(Exists(At(c.name))) << c.why;
  }
}

TEST_F(WineFixture, AHardLinkToAnOutsideReadOnlyFileLeavesItAsItWas) {
  const std::string outside = At("outside\\read-only");
  ASSERT_NE(0u, GetFileAttributesA(outside.c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(0, VYDeleteDir(At("hard-tree").c_str()));
  EXPECT_FALSE(Exists(At("hard-tree")));
  EXPECT_EQ("read only", ReadFile(outside));
  const DWORD attributes = GetFileAttributesA(outside.c_str());
  EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
      << "the outside file lost its read-only attribute";
}

// The child half of the next test: holds the folder VY_HOLD open without delete sharing until
// the file VY_HOLD_RELEASE exists, after creating VY_HOLD_READY.
TEST(WineHolder, HoldsAFolderOpen) {
  const char *folder = getenv("VY_HOLD");
  if (folder == nullptr || folder[0] == 0) GTEST_SKIP() << "run by AFolderHeldOpenIsEmptied";
  HANDLE held = CreateFileA(folder, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  ASSERT_TRUE(vytest::WriteFile(getenv("VY_HOLD_READY"), "1"));
  const char *release = getenv("VY_HOLD_RELEASE");
  for (int waited = 0; waited < 6000 && GetFileAttributesA(release) == INVALID_FILE_ATTRIBUTES;
       ++waited) {
    Sleep(10);
  }
  CloseHandle(held);
}

TEST_F(WineFixture, AFolderHeldOpenIsEmptiedAndStays) {
  ASSERT_TRUE(MakeDirs(At("held-tree\\inner\\deeper")));
  ASSERT_TRUE(Touch("held-tree\\inner\\a"));
  ASSERT_TRUE(Touch("held-tree\\inner\\deeper\\b"));
  ASSERT_TRUE(Touch("held-tree\\beside"));
  // Another process holds "inner" open, sharing reading and writing but not deletion.
  char program[MAX_PATH * 4];
  ASSERT_NE(0u, GetModuleFileNameA(nullptr, program, sizeof program));
  std::string command = std::string("\"") + program + "\" --gtest_filter=WineHolder.*";
  SetEnvironmentVariableA("VY_HOLD", At("held-tree\\inner").c_str());
  SetEnvironmentVariableA("VY_HOLD_READY", At("held-ready").c_str());
  SetEnvironmentVariableA("VY_HOLD_RELEASE", At("held-release").c_str());
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child = {};
  const BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                                      nullptr, &startup, &child);
  SetEnvironmentVariableA("VY_HOLD", nullptr);
  ASSERT_TRUE(started) << "error " << GetLastError();
  for (int waited = 0; waited < 3000 && !Exists(At("held-ready")); ++waited) Sleep(10);
  const bool held = Exists(At("held-ready"));
  if (held) {
    EXPECT_EQ(0, VYDeleteDir(At("held-tree").c_str()));
  }
  Touch("held-release");
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(child.hProcess, 60000));
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  ASSERT_TRUE(held) << "the holder did not start";
  EXPECT_TRUE(IsDir(At("held-tree\\inner")));
  EXPECT_FALSE(Exists(At("held-tree\\inner\\a")));
  EXPECT_FALSE(Exists(At("held-tree\\inner\\deeper")));
  EXPECT_FALSE(Exists(At("held-tree\\beside")));
}

// An attacker process (swap_attacker.c) swaps each tree's folder "sub" with a link beside the
// trees (race-links\\lNN), which leads to an outside folder of files of the same names, from
// the moment the delete has changed a tree until it has returned. Whatever the delete removes, no
// outside file may go or change.
TEST_F(WineFixture, AFolderSwappedForALinkDuringTheDeleteLeadsNowhereOutside) {
  const char *race = getenv("VY_WINE_RACE");
  if (race == nullptr || std::string(race) != "ready") {
    GTEST_SKIP() << "no attacker: " << (race != nullptr ? race : "not run by wine_fixture.sh");
  }
  constexpr int kTrees = 20;
  constexpr int kFiles = 300;
  EXPECT_EQ(0, VYDeleteDir(At("race").c_str()));
  ASSERT_TRUE(Touch("race-stop"));
  int lost = 0;
  int left = 0;  // files of the trees that the delete left
  for (int tree = 0; tree < kTrees; ++tree) {
    for (int file = 0; file < kFiles; ++file) {
      char name[64];
      snprintf(name, sizeof name, "race-outside\\o%02d\\f%03d", tree, file);
      if (ReadFile(At(name)) != "outside") ++lost;
      snprintf(name, sizeof name, "race\\t%02d\\sub\\f%03d", tree, file);
      if (ReadFile(At(name)) == "in") ++left;
      snprintf(name, sizeof name, "race-links\\l%02d\\f%03d", tree, file);
      if (ReadFile(At(name)) == "in") ++left;
    }
  }
  printf("race: %d of %d outside files lost; %d of the trees' files left\n", lost, kTrees * kFiles,
         left);
  EXPECT_EQ(0, lost);
}

// The volume name of the root "Q:\" and its device name under GLOBALROOT.
std::string VolumeName(const std::string &root) {
  char name[MAX_PATH + 1] = "";
  return GetVolumeNameForVolumeMountPointA(root.c_str(), name, sizeof name) ? name : "";
}

std::string GlobalRootName(const std::string &drive) {
  char device[MAX_PATH + 1] = "";
  if (QueryDosDeviceA(drive.c_str(), device, sizeof device) == 0) return "";
  return std::string("\\\\?\\GLOBALROOT") + device + "\\";
}

// A FIFO made on the Linux side is no file through the Windows build either: Wine opens it
// without waiting, and the open shows a pipe.
TEST_F(WineFixture, AFifoIsNoFile) {
  const std::string fifo = At("fifo");
  EXPECT_EQ(0, VYIsFileOrDirExists(fifo.c_str()));
  EXPECT_EQ(0, VYIsFileExists(fifo.c_str()));
  EXPECT_EQ(0, VYGetFileSize(fifo.c_str()));
  EXPECT_EQ(0, VYGetFileSize2(fifo.c_str()));
}

TEST_F(WineFixture, ADriveRootIsRefusedUnderEveryName) {
  if (drive_.empty()) GTEST_SKIP() << "no free drive letter in the Wine prefix";
  const std::string root = drive_ + "\\";
  ASSERT_EQ("keep me", ReadFile(root + "canary")) << root << " does not lead to the fixture";
  const std::string names[] = {
      root,
      drive_,
      root + ".",
      root + "sub\\..",
      "\\\\?\\" + root,
      "\\\\.\\" + root,
      "\\\\?\\GLOBALROOT\\??\\" + root,
      GlobalRootName(drive_),
      VolumeName(root),
      At("drive"),  // the same folder through Z:
      At("drive\\"),
      At("drive\\sub\\.."),
  };
  for (const std::string &name : names) {
    if (name.empty()) continue;  // a name that Wine does not give
    EXPECT_EQ(0, VYDeleteDir(name.c_str())) << name;
    EXPECT_EQ("keep me", ReadFile(root + "canary")) << name;
    EXPECT_TRUE(IsDir(root + "sub")) << name;
  }
}

TEST_F(WineFixture, EachNameReachesItsOneTreeOrNothing) {
  struct Case {
    std::string name;
    std::string tree;  // what the name must have deleted, or (kept) left in place
    bool deleted;
  };
  std::vector<Case> cases = {
      {"\\\\.\\" + At("dotform-tree"), At("dotform-tree"), true},
      {At("wild-tre*"), At("wild-tree"), false},
      {At("wild-tre?"), At("wild-tree"), false},
      {At("wild-?ree"), At("wild-tree"), false},
  };
  if (!drive_.empty()) cases.push_back({drive_ + "\\below", drive_ + "\\below", true});
  for (const Case &c : cases) {
    ASSERT_TRUE(IsDir(c.tree + "\\sub")) << c.tree;
    EXPECT_EQ(0, VYDeleteDir(c.name.c_str())) << c.name;
    EXPECT_EQ(!c.deleted, Exists(c.tree)) << c.name;
  }
  if (!drive_.empty()) {
    EXPECT_EQ("keep me", ReadFile(drive_ + "\\canary"));
  }
}

}  // namespace
}  // namespace vytest
