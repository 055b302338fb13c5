// The two exports that take narrow paths, VYFileStreamOpen and VYCreateFixSizeFile, hand them to
// the C runtime unconverted: Windows reads them in the process's active code page. Built twice:
// with a manifest that sets that code page to UTF-8 (a UTF-8 name then reaches its file, as it
// does through every other path export), and without (the system code page misreads it).
#include <windows.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "fs_fixture.h"

namespace {

using vytest::FsTest;

TEST_F(FsTest, NarrowPathsAreReadInTheActiveCodePage) {
  const std::string read = Path(
      "\xC3\x9C"
      "bung.001");  // "Übung.001" in UTF-8
  const std::string made = Path(
      "\xC3\x9C"
      "bung.002");
  // VYfopen always converts from UTF-8: the file gets its real name.
  FILE *file = VYfopen(read.c_str(), "wb");
  ASSERT_NE(nullptr, file);
  ASSERT_EQ(5u, std::fwrite("hello", 1, 5, file));
  std::fclose(file);

  const char *parts[] = {read.c_str()};
  VYFileStream *stream = VYFileStreamOpen(parts, 1, "rb");
  VYCreateFixSizeFile(made.c_str(), 3);
#if defined(VY_TEST_UTF8_MANIFEST)
  ASSERT_EQ(static_cast<UINT>(CP_UTF8), GetACP()) << "the manifest's activeCodePage was ignored";
  ASSERT_NE(nullptr, stream);
  EXPECT_EQ(5, stream->totalSize);
  EXPECT_EQ(3, VYGetFileSize(made.c_str()));
#else
  if (GetACP() == CP_UTF8) GTEST_SKIP() << "the system code page is UTF-8 already";
  EXPECT_EQ(nullptr, stream) << "code page " << GetACP();
  EXPECT_EQ(0, VYGetFileSize(made.c_str()));
#endif
  VYFileStreamClose(stream);
}

}  // namespace
