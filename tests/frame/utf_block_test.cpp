// The exact sizes of the blocks that the conversions allocate, seen through the heap entry of
// the platform table.
#include <stddef.h>
#include <string.h>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "os/os.h"

namespace {

size_t g_last_size = 0;
void *(*g_real_malloc)(size_t) = nullptr;

void *RecordingMalloc(size_t size) {
  g_last_size = size;
  return g_real_malloc(size);
}

class BlockSize : public ::testing::Test {
 protected:
  void SetUp() override {
    g_real_malloc = vy::os().malloc;
    vy::os().malloc = RecordingMalloc;
    g_last_size = 0;
  }
  void TearDown() override { vy::os().malloc = g_real_malloc; }
};

TEST_F(BlockSize, Utf16BlockHoldsTheUnitsAndOneTerminator) {
  struct Case {
    const char *utf8;
    size_t units;  // terminator included
  } cases[] = {{"A", 2},    {"\xE2\x82\xAC", 2}, {"\xF0\x9F\x98\x80", 3},
               {"\xC3", 2}, {"\xF0\x9F\x98", 2}, {"ab\xC0\xAF", 5}};
  for (const Case &c : cases) {
    int32_t length = -1;
    VYWChar *block = VYUtf82Unicode(c.utf8, &length);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(c.units * sizeof(VYWChar), g_last_size) << c.utf8;
    EXPECT_EQ(static_cast<int32_t>(c.units - 1), length);
    VYCallStdFree(block);
  }
}

TEST_F(BlockSize, Utf8BlockHoldsTheBytesTheTerminatorAndASpareByte) {
  struct Case {
    VYWChar utf16[4];
    size_t bytes;  // terminator and spare byte included
  } cases[] = {
      {{0}, 2}, {{0xE9, 0}, 4}, {{0xD800, 0}, 5}, {{0xD83D, 0xDE00, 0}, 6}, {{0x41, 0x20AC, 0}, 6}};
  for (const Case &c : cases) {
    char *block = VYUnicode2Utf8(c.utf16);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(c.bytes, g_last_size);
    VYCallStdFree(block);
  }
  char *from_null = VYUnicode2Utf8(nullptr);
  ASSERT_NE(nullptr, from_null);
  EXPECT_EQ(1u, g_last_size);
  VYCallStdFree(from_null);
}

TEST_F(BlockSize, ExhaustedHeapGivesNull) {
  vy::os().malloc = [](size_t) -> void * { return nullptr; };
  int32_t length = -1;
  EXPECT_EQ(nullptr, VYUtf82Unicode("abc", &length));
  EXPECT_EQ(0, length);
  const VYWChar text[] = {0x41, 0};
  EXPECT_EQ(nullptr, VYUnicode2Utf8(text));
}

}  // namespace
