/*
 * Runs tables of path texts through the path helpers and compares each result with the expected
 * text. The inputs are copied first and compared again afterwards, which shows that the helpers
 * leave them unchanged. Results go through Take, which copies the text and releases the block.
 */
#include <string>

#include <gtest/gtest.h>

#include "VY_Tool.h"

namespace {

// The text of a returned block (released), or "(null)".
std::string Take(char *block) {
  if (block == nullptr) return "(null)";
  std::string text = block;
  VYCallStdFree(block);
  return text;
}

// Either separator can be the last one: "a\b/c" is cut behind the '/' and its backslash turned,
// giving "a/b/". A drive colon does not count.
TEST(GetRunDirectory, KeepsUpToTheLastSeparatorAsSlashes) {
  struct Case {
    const char *path, *expected;
  } const cases[] = {
      {"C:\\dir\\app.exe", "C:/dir/"},
      {"/usr/bin/tool", "/usr/bin/"},
      {"a\\b/c", "a/b/"},
      {"dir/", "dir/"},
      {"/", "/"},
      {"app.exe", "."},
      {"C:app.exe", "."},
      {"", "."},
      {"\\", "/"},
      {"a//b\\\\c", "a//b//"},
      {"./x/../y", "./x/../"},
  };
  for (const Case &c : cases) {
    const std::string before = c.path;
    std::string path = c.path;
    EXPECT_EQ(c.expected, Take(VYGetRunDirectory(path.c_str()))) << before;
    EXPECT_EQ(before, path);  // the backslashes are still there
  }
  EXPECT_EQ(nullptr, VYGetRunDirectory(nullptr));
}

// Directories get no special treatment, and a missing dot gives null, which Take shows as
// "(null)".
TEST(GetFilePostfix, FromTheLastDot) {
  struct Case {
    const char *name, *expected;
  } const cases[] = {
      {"x.tar.gz", ".gz"}, {"photo.JPG", ".JPG"},     {"noext", "(null)"}, {".hidden", ".hidden"},
      {"file.", "."},      {"dir.d/file", ".d/file"}, {"", "(null)"},
  };
  for (const Case &c : cases) {
    std::string name = c.name;
    EXPECT_EQ(c.expected, Take(VYGetFilePostfix(name.c_str()))) << c.name;
    EXPECT_EQ(c.name, name);
  }
  EXPECT_EQ(nullptr, VYGetFilePostfix(nullptr));
}

// "a/b" holds a '/' but does not end in one, so it gains a slash. The second text plays no part,
// hence "a/b//c".
TEST(ConcatFilePath, PutsASlashOnlyAfterAnInnerSlashOfTheFirst) {
  struct Case {
    const char *first, *second, *expected;
  } const cases[] = {
      {"a/b", "c", "a/b/c"},   {"a/", "c", "a/c"},     {"ab", "c", "abc"},
      {"/", "c", "/c"},        {"", "c", "c"},         {"a/b", "", "a/b/"},
      {"a/b", "/c", "a/b//c"}, {"a\\b", "c", "a\\bc"}, {"", "", ""},
  };
  for (const Case &c : cases) {
    std::string first = c.first, second = c.second;
    EXPECT_EQ(c.expected, Take(VYConcatFilePath(first.c_str(), second.c_str())))
        << c.first << " + " << c.second;
    EXPECT_EQ(c.first, first);
    EXPECT_EQ(c.second, second);
  }
  EXPECT_EQ(nullptr, VYConcatFilePath(nullptr, "c"));
  EXPECT_EQ(nullptr, VYConcatFilePath("a/b", nullptr));
}

}  // namespace
