// VYGetFileSize(2), VYIsFileOrDirExists, VYIsFileExists, VYfopen and VYMkdir.
#include <stdio.h>

#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "fs_fixture.h"
#include "support/process.h"
#include "support/test_support.h"

namespace vytest {
namespace {

using vytest::ReadFile;
using vytest::WriteFile;

// A name in several scripts, one character outside the Basic Multilingual Plane.
const std::string kWideName = "caf\xC3\xA9-\xE6\x97\xA5\xE6\x9C\xAC-\xF0\x9F\x98\x80";

// Zero is VYGetFileSize's answer for an empty file as well as for a missing file and an empty or
// null name, so the size alone does not tell these apart.
TEST_F(FsTest, SizeOfFilesEmptyAndMissing) {
  ASSERT_TRUE(WriteFile(Path("seven"), "1234567"));
  ASSERT_TRUE(WriteFile(Path("empty"), ""));
  EXPECT_EQ(7, VYGetFileSize(Path("seven").c_str()));
  EXPECT_EQ(7, VYGetFileSize2(Path("seven").c_str()));
  EXPECT_EQ(0, VYGetFileSize(Path("empty").c_str()));
  EXPECT_EQ(0, VYGetFileSize(Path("missing").c_str()));
  EXPECT_EQ(0, VYGetFileSize2(Path("missing").c_str()));
  EXPECT_EQ(0, VYGetFileSize(""));
  EXPECT_EQ(0, VYGetFileSize(nullptr));
  EXPECT_EQ(0, VYGetFileSize2(nullptr));
}

TEST_F(FsTest, SizeAbove4GiBIsWhole) {
  const std::string big = Path("sparse");
  const uint64_t length = (uint64_t{5} << 30) + 3;  // 5 GiB + 3: the low 32 bits are 1 GiB + 3
  ASSERT_TRUE(WriteFile(big, ""));
  std::error_code error;
  stdfs::resize_file(P(big), length, error);  // sparse: nothing is written
  if (error) GTEST_SKIP() << "cannot make a sparse file of 5 GiB here: " << error.message();
  // The whole size is 5368709123; cut to 32 bits it would come back as 1073741827, which is still
  // positive and looks plausible.
  EXPECT_EQ(static_cast<int64_t>(length), VYGetFileSize(big.c_str()));
  EXPECT_EQ(static_cast<int64_t>(length), VYGetFileSize2(big.c_str()));
}

TEST_F(FsTest, ExistenceTestsOnFilesAndNames) {
  ASSERT_TRUE(WriteFile(Path("file"), "x"));
  ASSERT_TRUE(WriteFile(Path("empty"), ""));
  EXPECT_EQ(1, VYIsFileExists(Path("file").c_str()));
  EXPECT_EQ(1, VYIsFileOrDirExists(Path("file").c_str()));
  EXPECT_EQ(1, VYIsFileExists(Path("empty").c_str()));
  EXPECT_EQ(0, VYIsFileExists(Path("missing").c_str()));
  EXPECT_EQ(0, VYIsFileOrDirExists(Path("missing").c_str()));
  // The cast gives both elements the type const char *; a bare nullptr has a type of its own, and
  // the list's element type could not be deduced.
  for (const char *none : {static_cast<const char *>(nullptr), ""}) {
    EXPECT_EQ(0, VYIsFileExists(none));
    EXPECT_EQ(0, VYIsFileOrDirExists(none));
  }
}

// A query that leaves its stream open costs one descriptor per call on Linux (which
// LeakSanitizer does not see) and, on Windows, keeps the file from being deleted.
TEST_F(FsTest, QueriesCloseWhatTheyOpen) {
  struct Query {
    const char *name;
    // A lambda without captures converts to this pointer only if it returns exactly int64_t, which
    // is why the two existence queries spell out their return type.
    int64_t (*call)(const char *path);
    int64_t result;
  } queries[] = {
      {"VYGetFileSize", [](const char *path) { return VYGetFileSize(path); }, 5},
      {"VYGetFileSize2", [](const char *path) { return VYGetFileSize2(path); }, 5},
      {"VYIsFileExists", [](const char *path) -> int64_t { return VYIsFileExists(path); }, 1},
      {"VYIsFileOrDirExists", [](const char *path) -> int64_t { return VYIsFileOrDirExists(path); },
       1},
  };
#if !defined(__linux__)
  {
    // Away from Linux the leak check is deleting the file, which proves something only where an
    // open file resists deletion. That is tried first, on a file held open on purpose.
    const std::string probe = Path("probe");
    ASSERT_TRUE(WriteFile(probe, "x"));
    FILE *held = fopen(probe.c_str(), "rb");
    ASSERT_NE(nullptr, held);
    std::error_code error;
    const bool removed = stdfs::remove(P(probe), error);
    // Closed before the skip below, because GTEST_SKIP returns from the test body at once.
    fclose(held);
    if (removed) GTEST_SKIP() << "open files can be deleted here, so no open file would show";
  }
#endif
  for (const Query &q : queries) {
    SCOPED_TRACE(q.name);
    const std::string file = Path(q.name);  // its own, so that a leak blames one query only
    ASSERT_TRUE(WriteFile(file, "12345"));
#if defined(__linux__)
    // Counted after WriteFile has returned, so that the queries alone are measured; one stream
    // left open per call would raise the number by 200.
    const int before = OpenDescriptors();
#endif
    for (int i = 0; i < 200; ++i) ASSERT_EQ(q.result, q.call(file.c_str()));
#if defined(__linux__)
    EXPECT_EQ(before, OpenDescriptors());
#else
    std::error_code error;
    EXPECT_TRUE(stdfs::remove(P(file), error)) << "still open: " << error.message();
#endif
  }
}

TEST_F(FsTest, DirectoryIsNoFile) {
  ASSERT_TRUE(MakeDirs(Path("sub")));
  ASSERT_TRUE(WriteFile(Path("sub/inside"), "abc"));
  for (const std::string &dir : {Path("sub"), Path("sub/"), dir_.path()}) {
    SCOPED_TRACE(dir);
    EXPECT_EQ(0, VYGetFileSize(dir.c_str()));
    EXPECT_EQ(0, VYGetFileSize2(dir.c_str()));
    EXPECT_EQ(0, VYIsFileExists(dir.c_str()));
    EXPECT_EQ(1, VYIsFileOrDirExists(dir.c_str()));
    // On Linux a plain fopen opens a folder for reading and only the later read fails, so null for
    // "r" and "rb" takes more than passing the call through.
    for (const char *mode : {"r", "rb", "r+"}) {
      FILE *file = VYfopen(dir.c_str(), mode);
      EXPECT_EQ(nullptr, file) << mode;
      // Reached with a stream only when the expectation above has failed; closing it keeps that
      // failure from leaking into the next rounds.
      if (file != nullptr) fclose(file);
    }
  }
}

TEST_F(FsTest, FopenWritesAndReads) {
  const std::string name = Path("new.txt");
  EXPECT_EQ(nullptr, VYfopen(name.c_str(), "r"));  // missing: no file is made
  EXPECT_FALSE(Exists(name));

  FILE *out = VYfopen(name.c_str(), "w");
  ASSERT_NE(nullptr, out);
  fclose(out);
  EXPECT_TRUE(Exists(name));  // created empty
  EXPECT_EQ(0, VYGetFileSize(name.c_str()));

  out = VYfopen(name.c_str(), "wb");
  ASSERT_NE(nullptr, out);
  EXPECT_EQ(5u, fwrite("hello", 1, 5, out));
  fclose(out);
  FILE *in = VYfopen(name.c_str(), "rb");
  ASSERT_NE(nullptr, in);
  char buffer[8] = {};
  // Asks for 8 bytes and gets 5; the three zero bytes left in the buffer end the string for the
  // comparison below.
  EXPECT_EQ(5u, fread(buffer, 1, sizeof buffer, in));
  fclose(in);
  EXPECT_EQ(std::string("hello"), buffer);

  // The file exists by now, so null from these two calls is due to the mode and not to the name.
  EXPECT_EQ(nullptr, VYfopen(name.c_str(), ""));
  EXPECT_EQ(nullptr, VYfopen(name.c_str(), nullptr));
  EXPECT_EQ(nullptr, VYfopen("", "r"));
  EXPECT_EQ(nullptr, VYfopen(nullptr, "r"));
  // Mode "w" makes a missing file but not the missing folders above it.
  EXPECT_EQ(nullptr, VYfopen(Path("no/such/dir.txt").c_str(), "w"));
}

TEST_F(FsTest, MkdirMakesOneLevelOnly) {
  VYMkdir(Path("one").c_str());
  EXPECT_TRUE(IsDir(Path("one")));

  VYMkdir(Path("a/b").c_str());  // the parent a is missing: nothing is made
  EXPECT_EQ(0, VYIsFileOrDirExists(Path("a/b").c_str()));
  EXPECT_FALSE(Exists(Path("a")));

  // No result is looked at for these two: they pass by returning.
  VYMkdir(nullptr);
  VYMkdir("");
}

TEST_F(FsTest, MkdirLeavesExistingNamesAlone) {
  ASSERT_TRUE(MakeDirs(Path("dir")));
  ASSERT_TRUE(WriteFile(Path("dir/kept"), "content"));
  ASSERT_TRUE(WriteFile(Path("file"), "data"));
  // Called on a folder that holds a file and then on a plain file. Neither may be emptied or
  // replaced, which the contents read back below show.
  VYMkdir(Path("dir").c_str());
  VYMkdir(Path("file").c_str());
  EXPECT_EQ("content", ReadFile(Path("dir/kept")));
  EXPECT_FALSE(IsDir(Path("file")));
  EXPECT_EQ("data", ReadFile(Path("file")));
}

TEST_F(FsTest, NamesOutsideAsciiReachThePlatformIntact) {
  // Made by the test, found by the library.
  const std::string theirs = Path(kWideName + ".bin");
  ASSERT_TRUE(WriteFile(theirs, "12345"));
  EXPECT_EQ(5, VYGetFileSize(theirs.c_str()));
  EXPECT_EQ(1, VYIsFileExists(theirs.c_str()));
  EXPECT_EQ(1, VYIsFileOrDirExists(theirs.c_str()));

  // Made by the library, found by the test under the same name.
  const std::string dir = Path(kWideName);
  VYMkdir(dir.c_str());
  EXPECT_TRUE(IsDir(dir));
  // The name serves as folder and as file, so its conversion has to hold in the middle of a path
  // as well as at the end.
  const std::string file = dir + "/" + kWideName + ".txt";
  FILE *out = VYfopen(file.c_str(), "wb");
  ASSERT_NE(nullptr, out);
  fputs("abc", out);
  fclose(out);
  EXPECT_EQ("abc", ReadFile(file));

  // The folder still holds a file when it is deleted. The path of theirs begins with this folder's
  // whole path and goes on with ".bin", so deleting by prefix would wrongly take it too.
  EXPECT_EQ(0, VYDeleteDir(dir.c_str()));
  EXPECT_FALSE(Exists(dir));
  EXPECT_TRUE(Exists(theirs));
}

// A name of 600 characters, past every legacy limit of Windows (where it reaches the system in
// its "\\?\" form): folders made one by one with VYMkdir, then a file written, measured, found
// and read through it, with '/' separators and a "." component on the way.
// The test's own removal of a long name: std::filesystem on Windows takes one only in the
// "\\?\" form.
void RemoveLong(const std::string &utf8) {
  std::error_code error;
#if defined(_WIN32)
  std::string name = utf8;
  for (char &c : name) c = c == '/' ? '\\' : c;
  stdfs::remove(P("\\\\?\\" + name), error);
#else
  stdfs::remove(P(utf8), error);
#endif
  EXPECT_FALSE(error) << error.message();
}

TEST_F(FsTest, NamesOf600CharactersWork) {
  std::string folder = dir_.path();
  std::vector<std::string> folders;
  for (char level = 'a'; folder.size() < 540; ++level) {
    folder += "/" + std::string(50, level);
    folders.push_back(folder);
    VYMkdir(folder.c_str());
    ASSERT_EQ(1, VYIsFileOrDirExists(folder.c_str())) << folder.size() << " characters";
  }
  const std::string file = folder + "/./" + std::string(600 - folder.size() - 3, 'f');
  ASSERT_EQ(600u, file.size());
  FILE *out = VYfopen(file.c_str(), "wb");
  ASSERT_NE(nullptr, out);
  EXPECT_EQ(5u, fwrite("12345", 1, 5, out));
  fclose(out);
  EXPECT_EQ(5, VYGetFileSize(file.c_str()));
  EXPECT_EQ(5, VYGetFileSize2(file.c_str()));
  EXPECT_EQ(1, VYIsFileExists(file.c_str()));
  EXPECT_EQ(1, VYIsFileOrDirExists(file.c_str()));
  EXPECT_EQ(0, VYIsFileExists(folder.c_str()));  // a folder is no file
  FILE *in = VYfopen(file.c_str(), "rb");
  ASSERT_NE(nullptr, in);
  char bytes[8] = {};
  EXPECT_EQ(5u, fread(bytes, 1, sizeof bytes, in));
  fclose(in);
  EXPECT_STREQ("12345", bytes);
  RemoveLong(folder + "/" + file.substr(folder.size() + 3));
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) RemoveLong(*it);
}

}  // namespace
}  // namespace vytest
