// Null where an export expects a pointer: every export that takes one, each pointer in turn,
// does nothing harmful and answers as its header says (for most, as for an empty input).
#include <stdint.h>
#include <stdio.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/test_support.h"

namespace {

struct Case {
  const char *call;
  std::function<void()> run;  // makes the call and checks its answer
};

TEST(NullInputs, EveryPointerArgumentTakesNull) {
  vytest::TempDir dir;
  const std::string file = dir.Join("file");
  ASSERT_TRUE(vytest::WriteFile(file, "abc"));
  const char *paths[] = {file.c_str()};
  char text[] = "a b ";
  char *slots[4] = {};
  int32_t n = 7;
  const Case cases[] = {
      {"VYCallStdFree(NULL)", [] { VYCallStdFree(nullptr); }},
      {"VYUtf82Unicode(NULL, &n)",
       [&] {
         EXPECT_EQ(nullptr, VYUtf82Unicode(nullptr, &n));
         EXPECT_EQ(0, n);
       }},
      {"VYUtf82Unicode(\"ab\", NULL)",
       [] {
         VYWChar *w = VYUtf82Unicode("ab", nullptr);  // converted; no length written
         ASSERT_NE(nullptr, w);
         EXPECT_EQ(VYWChar{'a'}, w[0]);
         EXPECT_EQ(VYWChar{0}, w[2]);
         VYCallStdFree(w);
       }},
      {"VYUnicode2Utf8(NULL)",
       [] {
         char *s = VYUnicode2Utf8(nullptr);
         ASSERT_NE(nullptr, s);
         EXPECT_STREQ("", s);
         VYCallStdFree(s);
       }},
      {"VYFileStreamOpen(NULL, 1, \"rb\")",
       [] { EXPECT_EQ(nullptr, VYFileStreamOpen(nullptr, 1, "rb")); }},
      {"VYFileStreamOpen(paths, 1, NULL)",
       [&] { EXPECT_EQ(nullptr, VYFileStreamOpen(paths, 1, nullptr)); }},
      {"VYFileStreamClose(NULL)", [] { VYFileStreamClose(nullptr); }},
      {"VYFileStreamTell(NULL)", [] { EXPECT_EQ(0, VYFileStreamTell(nullptr)); }},
      {"VYFileStreamEOF(NULL)", [] { EXPECT_EQ(1, VYFileStreamEOF(nullptr)); }},
      {"VYFileStreamRewind(NULL)", [] { VYFileStreamRewind(nullptr); }},
      {"VYFileStreamRead(buffer, 1, 4, NULL)",
       [] {
         char buffer[4];
         EXPECT_EQ(0u, VYFileStreamRead(buffer, 1, 4, nullptr));
       }},
      {"VYFileStreamRead(NULL, 1, 4, stream)",
       [&] {
         VYFileStream *stream = VYFileStreamOpen(paths, 1, "rb");
         ASSERT_NE(nullptr, stream);
         EXPECT_EQ(0u, VYFileStreamRead(nullptr, 1, 4, stream));
         EXPECT_EQ(0, VYFileStreamTell(stream));  // nothing moved
         char buffer[4] = {};
         EXPECT_EQ(3u, VYFileStreamRead(buffer, 1, 4, stream));
         EXPECT_STREQ("abc", buffer);
         VYFileStreamClose(stream);
       }},
      {"VYFileStreamSeek(NULL, 0, 0)", [] { EXPECT_EQ(-1, VYFileStreamSeek(nullptr, 0, 0)); }},
      {"VYFileStreamSeek(NULL, 1, 1)", [] { EXPECT_EQ(-1, VYFileStreamSeek(nullptr, 1, 1)); }},
      {"VYFileStreamLockStartOffset(NULL)", [] { VYFileStreamLockStartOffset(nullptr); }},
      {"VYFileStreamUnlockStartOffset(NULL)", [] { VYFileStreamUnlockStartOffset(nullptr); }},
      {"VYFileStreamLockRead(buffer, 1, 4, NULL)",
       [] {
         char buffer[4];
         EXPECT_EQ(0u, VYFileStreamLockRead(buffer, 1, 4, nullptr));
       }},
      {"VYFileStreamLockSeek(NULL, 0, 0)",
       [] { EXPECT_EQ(-1, VYFileStreamLockSeek(nullptr, 0, 0)); }},
      {"VYFileStreamLockSeek(NULL, 1, 2)",
       [] { EXPECT_EQ(-1, VYFileStreamLockSeek(nullptr, 1, 2)); }},
      {"VYGetFileSize(NULL)", [] { EXPECT_EQ(0, VYGetFileSize(nullptr)); }},
      {"VYGetFileSize2(NULL)", [] { EXPECT_EQ(0, VYGetFileSize2(nullptr)); }},
      {"VYMkdir(NULL)", [] { VYMkdir(nullptr); }},
      {"VYDeleteDir(NULL)", [] { EXPECT_EQ(0, VYDeleteDir(nullptr)); }},
      {"VYIsFileOrDirExists(NULL)", [] { EXPECT_EQ(0, VYIsFileOrDirExists(nullptr)); }},
      {"VYIsFileExists(NULL)", [] { EXPECT_EQ(0, VYIsFileExists(nullptr)); }},
      {"VYfopen(NULL, \"rb\")", [] { EXPECT_EQ(nullptr, VYfopen(nullptr, "rb")); }},
      {"VYfopen(file, NULL)", [&] { EXPECT_EQ(nullptr, VYfopen(file.c_str(), nullptr)); }},
      {"VYCreateFixSizeFile(NULL, 16)", [] { EXPECT_EQ(0, VYCreateFixSizeFile(nullptr, 16)); }},
      {"VYGetRunDirectory(NULL)", [] { EXPECT_EQ(nullptr, VYGetRunDirectory(nullptr)); }},
      {"VYGetFilePostfix(NULL)", [] { EXPECT_EQ(nullptr, VYGetFilePostfix(nullptr)); }},
      {"VYConcatFilePath(NULL, \"c\")", [] { EXPECT_EQ(nullptr, VYConcatFilePath(nullptr, "c")); }},
      {"VYConcatFilePath(\"a/\", NULL)",
       [] { EXPECT_EQ(nullptr, VYConcatFilePath("a/", nullptr)); }},
      {"VYConcatStr(NULL, \"b\")", [] { EXPECT_EQ(nullptr, VYConcatStr(nullptr, "b")); }},
      {"VYConcatStr(\"a\", NULL)", [] { EXPECT_EQ(nullptr, VYConcatStr("a", nullptr)); }},
      {"VYIsAExistInB(NULL, \"a\")", [] { EXPECT_EQ(0, VYIsAExistInB(nullptr, "a")); }},
      {"VYIsAExistInB(\"a\", NULL)", [] { EXPECT_EQ(0, VYIsAExistInB("a", nullptr)); }},
      {"VYToLower(NULL)", [] { VYToLower(nullptr); }},
      {"VYToUpper(NULL)", [] { VYToUpper(nullptr); }},
      {"VYReplaceChar(NULL, '+', '-')",
       [] {
         char *s = VYReplaceChar(nullptr, '+', '-');
         ASSERT_NE(nullptr, s);
         EXPECT_STREQ("", s);
         VYCallStdFree(s);
       }},
      {"VYReplaceChar2(NULL, '+', '-')", [] { VYReplaceChar2(nullptr, '+', '-'); }},
      {"VYIsStrNullOrEmpty(NULL)", [] { EXPECT_EQ(1, VYIsStrNullOrEmpty(nullptr)); }},
      {"VYSplit(NULL, \",\", &n)",
       [&] {
         n = 7;
         EXPECT_EQ(nullptr, VYSplit(nullptr, ",", &n));
         EXPECT_EQ(0, n);
       }},
      {"VYSplit(\"a,b\", NULL, &n)",
       [&] {
         n = 7;
         EXPECT_EQ(nullptr, VYSplit("a,b", nullptr, &n));
         EXPECT_EQ(0, n);
       }},
      {"VYSplit(\"a,b\", \",\", NULL)", [] { EXPECT_EQ(nullptr, VYSplit("a,b", ",", nullptr)); }},
      {"VYSplitForArgv(NULL, slots, 0)", [&] { EXPECT_EQ(0, VYSplitForArgv(nullptr, slots, 0)); }},
      {"VYSplitForArgv(line, NULL, 0)",
       [&] {
         EXPECT_EQ(0, VYSplitForArgv(text, nullptr, 0));
         EXPECT_STREQ("a b ", text);
       }},
      {"VYCharArrayToInt(NULL, 4)", [] { EXPECT_EQ(0, VYCharArrayToInt(nullptr, 4)); }},
      {"VYStringToInt(NULL, 3)", [] { EXPECT_EQ(0, VYStringToInt(nullptr, 3)); }},
      {"VYUniquePArray(NULL, 4)", [] { VYUniquePArray(nullptr, 4); }},
      {"VYUniquePArray(NULL, 100000)", [] { VYUniquePArray(nullptr, 100000); }},
      {"VYGetLocalFormatTime(0, NULL, 16)",
       [] { EXPECT_EQ(nullptr, VYGetLocalFormatTime(0, nullptr, 16)); }},
      {"VYGetLocalCurrentTime(NULL, 16)",
       [] { EXPECT_EQ(nullptr, VYGetLocalCurrentTime(nullptr, 16)); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.call);
    c.run();
  }
  EXPECT_EQ(3, VYGetFileSize(file.c_str()));  // nothing was done to the files either
}

}  // namespace
