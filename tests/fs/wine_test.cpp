// VYDeleteDir under Wine on the fixture of wine_fixture.sh: links made on the Linux side,
// which Wine shows as plain files and folders, and a drive whose root is refused under every
// name. Nothing outside the named tree may change.
#include <stdlib.h>
#include <windows.h>

#include <string>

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
      {"file-tree", "file-tree\\a.txt"},
      {"dir-tree", "dir-tree\\a.txt"},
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
    // A tree holding such a link stays in place as a whole.
    if (c.kept != nullptr) {
      EXPECT_TRUE(Exists(At(c.kept))) << c.name;
    }
  }
  EXPECT_FALSE(Exists(At("plain-tree")));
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

}  // namespace
}  // namespace vytest
