// VYCreateFixSizeFile: exact lengths of 0x01 bytes, truncation, and paths that cannot open.
#include <string>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "fs_fixture.h"
#include "support/test_support.h"

namespace vytest {
namespace {

using vytest::ReadFile;
using vytest::WriteFile;

TEST_F(FsTest, FixSizeFileHoldsExactlyCountOnes) {
  // 0, 1, both sides of the small block kept on the stack, and more than one large block.
  for (uint64_t count :
       {uint64_t{0}, uint64_t{1}, uint64_t{512}, uint64_t{513}, uint64_t{(1u << 20) + 7}}) {
    // The last count is 1048583; being odd, it leaves a remainder for any even block size, so a
    // final partial write is covered.
    SCOPED_TRACE(count);
    const std::string name = Path("ones-" + std::to_string(count));
    EXPECT_EQ(0, VYCreateFixSizeFile(name.c_str(), count));
    // For count 0 the expected content is empty, so ok is needed to tell an empty file from one
    // that could not be read.
    bool ok = false;
    const std::string content = ReadFile(name, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(std::string(count, '\x01'), content);
  }
}

TEST_F(FsTest, FixSizeFileReplacesALongerFile) {
  const std::string name = Path("existing");
  ASSERT_TRUE(WriteFile(name, std::string(1000, 'x')));
  // The old bytes are 'x', so both a leftover tail and an unwritten start would show.
  EXPECT_EQ(0, VYCreateFixSizeFile(name.c_str(), 10));
  EXPECT_EQ(std::string(10, '\x01'), ReadFile(name));
  EXPECT_EQ(0, VYCreateFixSizeFile(name.c_str(), 0));
  EXPECT_TRUE(Exists(name));
  EXPECT_EQ("", ReadFile(name));
}

TEST_F(FsTest, FixSizeFileOnANameThatCannotOpenMakesNothing) {
  // A failed open answers 0 just as success does, so the checks look at what is on disk: no parent
  // folder made, and an existing folder left with its file.
  EXPECT_EQ(0, VYCreateFixSizeFile(Path("missing/file").c_str(), 5));
  EXPECT_FALSE(Exists(Path("missing")));
  ASSERT_TRUE(MakeDirs(Path("dir")));
  ASSERT_TRUE(WriteFile(Path("dir/inside"), "in"));
  EXPECT_EQ(0, VYCreateFixSizeFile(Path("dir").c_str(), 5));
  EXPECT_TRUE(IsDir(Path("dir")));
  EXPECT_EQ("in", ReadFile(Path("dir/inside")));
  EXPECT_EQ(0, VYCreateFixSizeFile("", 5));
  EXPECT_EQ(0, VYCreateFixSizeFile(nullptr, 5));
}

}  // namespace
}  // namespace vytest
