// Names and modes that are not well-formed UTF-8. The platforms' conversions turn them into
// other names ("caf\xE9" into "caf\uFFFD"; Wine folds "r\xE9s" into "r\uFFFD"), so every
// file-system export refuses them: nothing is opened, made or deleted, and no query answers.
#include <stdio.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "fs_fixture.h"
#include "support/test_support.h"

namespace vytest {
namespace {

using vytest::ReadFile;
using vytest::WriteFile;

#define FFFD "\xEF\xBF\xBD"

struct Malformed {
  const char *name;
  // Names the conversions make of it, or a lax decoder would: replacement characters for each
  // maximal ill-formed subpart (Linux), Wine's folding of a cut sequence with what follows it,
  // and the decoded overlong or out-of-range character.
  std::vector<std::string> others;
};

const Malformed kMalformed[] = {
    {"caf\xE9", {"caf" FFFD}},             // a Latin-1 byte: a cut sequence
    {"r\xE9s", {"r" FFFD "s", "r" FFFD}},  // Wine: the same name as "r\xE9"
    {"r\xE9t", {"r" FFFD "t", "r" FFFD}},
    {"r\xE9", {"r" FFFD}},
    {"\xC0\xAF", {FFFD FFFD, FFFD}},                           // overlong "/": the folder itself
    {"x\xC0\xAFy", {"x" FFFD FFFD "y", "x" FFFD "y", "x/y"}},  // overlong "/" in a name
    {"\xE0\x80\xAF", {FFFD FFFD FFFD, FFFD}},                  // a three-byte overlong "/"
    {"\xED\xA0\x80", {FFFD FFFD FFFD, FFFD}},                  // an encoded surrogate, U+D800
    {"\xF4\x90\x80\x80", {FFFD FFFD FFFD FFFD, FFFD}},         // U+110000, past the last character
    {"\xF0\x9F\x98", {FFFD}},                                  // a four-byte sequence cut short
    {"a\x80z", {"a" FFFD "z"}},                                // a stray continuation byte
    {"\xF5\xBF\xBF\xBF", {FFFD FFFD FFFD FFFD, FFFD}},         // a byte that never occurs
};

class MalformedNames : public FsTest {
 protected:
  // Every name below the folder, '/'-separated, with the content of each file.
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    const stdfs::path root = P(dir_.path());
    std::error_code error;
    if (!stdfs::is_directory(root, error)) return {"(the folder is gone)"};
    for (const auto &entry : stdfs::recursive_directory_iterator(root)) {
      const std::string name = entry.path().lexically_relative(root).generic_u8string();
      names.insert(entry.is_directory() ? name + "/" : name + "=" + ReadFile(Path(name)));
    }
    return names;
  }

  // The files that a refused name must not reach: the names of the table, and what this
  // build's conversion makes of each (the file the export would have been handed).
  void MakeCanaries(const Malformed &c) {
    std::vector<std::string> names = c.others;
    int32_t length = 0;
    VYWChar *units = VYUtf82Unicode(c.name, &length);
    ASSERT_NE(nullptr, units);
    char *converted = VYUnicode2Utf8(units);
    names.push_back(converted);
    VYCallStdFree(converted);
    VYCallStdFree(units);
    for (const std::string &name : names) {
      const size_t slash = name.rfind('/');
      if (slash != std::string::npos) {
        ASSERT_TRUE(MakeDirs(Path(name.substr(0, slash))));
      }
      ASSERT_TRUE(WriteFile(Path(name), "canary " + name)) << name;
    }
#if !defined(_WIN32)
    // Linux names are bytes: a file of exactly that name is refused as well.
    ASSERT_TRUE(WriteFile(Path(c.name), "canary itself"));
#endif
  }
};

TEST_F(MalformedNames, EveryExportRefusesTheNameAndTouchesNoOtherFile) {
  for (const Malformed &c : kMalformed) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.name)));
    MakeCanaries(c);
    const std::set<std::string> before = Listing();
    const std::string path = Path(c.name);
    const char *name = path.c_str();

    EXPECT_EQ(0, VYGetFileSize(name));
    EXPECT_EQ(0, VYGetFileSize2(name));
    EXPECT_EQ(0, VYIsFileOrDirExists(name));
    EXPECT_EQ(0, VYIsFileExists(name));
    for (const char *mode : {"rb", "r+", "a", "w"}) {
      FILE *file = VYfopen(name, mode);
      EXPECT_EQ(nullptr, file) << mode;
      if (file != nullptr) fclose(file);
    }
    VYMkdir(name);
    VYMkdir((path + "-dir").c_str());
    EXPECT_EQ(0, VYDeleteDir(name));
    EXPECT_EQ(0, VYDeleteDir((path + "/").c_str()));

    EXPECT_EQ(before, Listing());
    std::error_code error;
    for (const auto &entry : stdfs::directory_iterator(P(dir_.path()))) {
      stdfs::remove_all(entry.path(), error);
    }
  }
}

TEST_F(MalformedNames, VYfopenRefusesAMalformedMode) {
  ASSERT_TRUE(WriteFile(Path("kept"), "content"));
  for (const char *mode :
       {"w\xE9", "w\xC0\xAF", "a\x80", "r+\xED\xA0\x80", "\xF4\x90\x80\x80", "rb\xF0\x9F\x98"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(mode)));
    for (const char *name : {"kept", "made"}) {
      FILE *file = VYfopen(Path(name).c_str(), mode);
      EXPECT_EQ(nullptr, file) << name;
      if (file != nullptr) fclose(file);
    }
    EXPECT_EQ("content", ReadFile(Path("kept")));
    EXPECT_FALSE(Exists(Path("made")));
  }
}

// Well-formed names at the edges of each sequence length, U+FFFD itself among them, still
// reach their own files.
TEST_F(MalformedNames, WellFormedNamesAtTheEdgesStillWork) {
  for (const char *edge : {"\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80",
                           FFFD, "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF"}) {
    const std::string name = std::string("n") + edge;
    SCOPED_TRACE(testing::PrintToString(name));
    ASSERT_TRUE(WriteFile(Path(name), "12345"));
    EXPECT_EQ(5, VYGetFileSize(Path(name).c_str()));
    EXPECT_EQ(5, VYGetFileSize2(Path(name).c_str()));
    EXPECT_EQ(1, VYIsFileExists(Path(name).c_str()));
    EXPECT_EQ(1, VYIsFileOrDirExists(Path(name).c_str()));
    FILE *file = VYfopen(Path(name).c_str(), "ab");
    ASSERT_NE(nullptr, file);
    fputs("6", file);
    fclose(file);
    EXPECT_EQ("123456", ReadFile(Path(name)));
    EXPECT_EQ(0, VYDeleteDir(Path(name).c_str()));
    EXPECT_FALSE(Exists(Path(name)));

    VYMkdir(Path(name).c_str());
    EXPECT_TRUE(IsDir(Path(name)));
    EXPECT_EQ(0, VYDeleteDir(Path(name).c_str()));
    EXPECT_FALSE(Exists(Path(name)));
  }
}

}  // namespace
}  // namespace vytest
