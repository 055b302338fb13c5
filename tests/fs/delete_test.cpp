// VYDeleteDir: files, trees, missing names, and links that must never be followed.
#include <string>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "fs_fixture.h"
#include "support/test_support.h"

namespace vytest {
namespace {

using vytest::ReadFile;
using vytest::WriteFile;

// Builds the trees and links that the tests delete. A failed ASSERT_ in MakeTree or MakeOutside
// leaves only that helper; the calling test goes on with the failure recorded.
class DeleteTest : public FsTest {
 protected:
  // A tree with files, an empty folder, nested folders and a read-only file.
  void MakeTree(const std::string &root) {
    ASSERT_TRUE(MakeDirs(root + "/a/b/c"));
    ASSERT_TRUE(MakeDirs(root + "/empty"));
    ASSERT_TRUE(WriteFile(root + "/top.txt", "top"));
    ASSERT_TRUE(WriteFile(root + "/a/one", "1"));
    ASSERT_TRUE(WriteFile(root + "/a/b/two", "22"));
    ASSERT_TRUE(WriteFile(root + "/a/b/c/three", "333"));
    ASSERT_TRUE(WriteFile(root + "/a/b/c/locked", "ro"));
    // With an error_code a refusal does not throw, and it is ignored here. The call replaces all
    // permission bits, leaving the file without write access; on Windows that is the read-only
    // attribute, which blocks a plain delete.
    std::error_code error;
    stdfs::permissions(P(root + "/a/b/c/locked"), stdfs::perms::owner_read, error);
  }

  // Outside the tree: a folder with a file, and a file; their content must survive.
  void MakeOutside() {
    ASSERT_TRUE(MakeDirs(Path("outside/dir")));
    ASSERT_TRUE(WriteFile(Path("outside/dir/precious"), "keep me"));
    ASSERT_TRUE(WriteFile(Path("outside/file"), "keep me too"));
  }

  // Compares contents, not mere existence, so a file emptied through a link shows as well as a
  // removed one.
  void ExpectOutsideIntact() {
    EXPECT_EQ("keep me", ReadFile(Path("outside/dir/precious")));
    EXPECT_EQ("keep me too", ReadFile(Path("outside/file")));
  }

  // Makes a symbolic link; false (with the reason in *why) where the platform refuses.
  static bool Link(const std::string &target, const std::string &link, bool directory,
                   std::string *why) {
    std::error_code error;
    // Windows keeps separate kinds of link for folders and files, so the caller has to say which
    // one the target calls for. The target itself need not exist.
    if (directory) {
      stdfs::create_directory_symlink(P(target), P(link), error);
    } else {
      stdfs::create_symlink(P(target), P(link), error);
    }
    if (error) *why = error.message();
    return !error;
  }
};

TEST_F(DeleteTest, RemovesANestedTree) {
  const std::string root = Path("tree");
  MakeTree(root);
  // Missing and refused names answer 0 too, so the checks on the file system, not this value, show
  // that the tree is gone.
  EXPECT_EQ(0, VYDeleteDir(root.c_str()));
  EXPECT_FALSE(Exists(root));
  EXPECT_EQ(0, VYIsFileOrDirExists(root.c_str()));
  EXPECT_TRUE(IsDir(dir_.path()));  // the parent stays
}

TEST_F(DeleteTest, RemovesATreeNamedWithATrailingSeparatorOrRelatively) {
  MakeTree(Path("slash"));
  EXPECT_EQ(0, VYDeleteDir((Path("slash") + "/").c_str()));
  EXPECT_FALSE(Exists(Path("slash")));

  MakeTree(Path("rel"));
  // The current folder belongs to the whole process, so it is put back before anything else runs;
  // Windows also refuses to remove a folder while it is current.
  const stdfs::path before = stdfs::current_path();
  stdfs::current_path(P(dir_.path()));
  EXPECT_EQ(0, VYDeleteDir("rel"));
  stdfs::current_path(before);
  EXPECT_FALSE(Exists(Path("rel")));
}

TEST_F(DeleteTest, RemovesASingleFileAndEmptyFolder) {
  ASSERT_TRUE(WriteFile(Path("file"), "x"));
  ASSERT_TRUE(WriteFile(Path("sibling"), "y"));
  ASSERT_TRUE(MakeDirs(Path("empty")));
  EXPECT_EQ(0, VYDeleteDir(Path("file").c_str()));
  EXPECT_EQ(0, VYDeleteDir(Path("empty").c_str()));
  EXPECT_FALSE(Exists(Path("file")));
  EXPECT_FALSE(Exists(Path("empty")));
  EXPECT_EQ("y", ReadFile(Path("sibling")));
}

TEST_F(DeleteTest, MissingAndEmptyNamesChangeNothing) {
  ASSERT_TRUE(WriteFile(Path("kept"), "k"));
  EXPECT_EQ(0, VYDeleteDir(Path("missing").c_str()));
  EXPECT_EQ(0, VYDeleteDir(Path("missing/deeper").c_str()));
  EXPECT_EQ(0, VYDeleteDir(""));
  EXPECT_EQ(0, VYDeleteDir(nullptr));
  EXPECT_EQ("k", ReadFile(Path("kept")));
}

TEST_F(DeleteTest, DotNamesAreRefused) {
  MakeTree(Path("tree"));
  // Windows reads "tree/. ", "tree/.. " and "tree/..." as "tree" itself (elsewhere they name
  // nothing that exists).
  for (const char *tail :
       {"/.", "/..", "/a/..", "/a/b/.", "/. ", "/.. ", "/...", "\\..", "\\.. "}) {
    // "/a/.." leads back to the tree and "/.." to its parent, so following such a name would
    // delete more than its last part says.
    EXPECT_EQ(0, VYDeleteDir((Path("tree") + tail).c_str())) << tail;
  }
  EXPECT_EQ("333", ReadFile(Path("tree/a/b/c/three")));
  EXPECT_EQ("top", ReadFile(Path("tree/top.txt")));
}

TEST_F(DeleteTest, RemovesADeepTree) {
  std::string deep = Path("deep");
#if defined(_WIN32)
  // Within MAX_PATH (260) units: Wine gives no final name longer than that, and an entry the
  // walk cannot check is left.
  const size_t levels = deep.size() < 240 ? (240 - deep.size()) / 2 : 0;
#else
  const size_t levels = 200;
#endif
  // Each level adds two units. On Windows a 60-unit start gives (240 - 60) / 2 = 90 levels and a
  // 240-unit path, and "/leaf" brings it to 245, under 260. A start of 240 or more gives 0 levels,
  // which keeps the unsigned subtraction from wrapping.
  for (size_t level = 0; level < levels; ++level) deep += "/d";
  ASSERT_TRUE(MakeDirs(deep));
  ASSERT_TRUE(WriteFile(deep + "/leaf", "leaf"));
  EXPECT_EQ(0, VYDeleteDir(Path("deep").c_str()));
  EXPECT_FALSE(Exists(Path("deep")));
}

TEST_F(DeleteTest, LinksInsideTheTreeAreRemovedNotFollowed) {
  MakeOutside();
  const std::string root = Path("tree");
  MakeTree(root);
  std::string why;
  if (!Link(Path("outside/dir"), root + "/a/to-dir", true, &why) ||
      !Link(Path("outside/file"), root + "/a/b/to-file", false, &why)) {
    GTEST_SKIP() << "symbolic links cannot be made here: " << why;
  }
  // Links have just been shown to work here, so a refusal now is a failure and not a reason to
  // skip. MakeOutside never makes this target, so the walk meets a link that leads nowhere.
  ASSERT_TRUE(Link(Path("outside/nothing"), root + "/dangling", false, &why)) << why;
  EXPECT_EQ(0, VYDeleteDir(root.c_str()));
  EXPECT_FALSE(Exists(root));
  ExpectOutsideIntact();
  EXPECT_TRUE(IsDir(Path("outside/dir")));
}

TEST_F(DeleteTest, ANameThatIsALinkRemovesTheLinkOnly) {
  MakeOutside();
  std::string why;
  if (!Link(Path("outside/dir"), Path("dir-link"), true, &why) ||
      !Link(Path("outside/file"), Path("file-link"), false, &why) ||
      !Link(Path("outside/dir"), Path("slash-link"), true, &why)) {
    GTEST_SKIP() << "symbolic links cannot be made here: " << why;
  }
  EXPECT_EQ(0, VYDeleteDir(Path("dir-link").c_str()));
  EXPECT_EQ(0, VYDeleteDir(Path("file-link").c_str()));
  // On POSIX systems a trailing slash makes path lookup go through the link to its folder, so this
  // spelling needs its own case and its own link.
  EXPECT_EQ(0, VYDeleteDir((Path("slash-link") + "/").c_str()));  // still the link only
  // The targets still exist, so a link left behind would be seen even by a check that follows
  // links.
  EXPECT_FALSE(Exists(Path("dir-link")));
  EXPECT_FALSE(Exists(Path("file-link")));
  EXPECT_FALSE(Exists(Path("slash-link")));
  ExpectOutsideIntact();
}

}  // namespace
}  // namespace vytest
