// The exact sizes of the blocks that the conversions allocate, seen through the heap entry of
// the os table, what they give when the platform's converter fails, and what length they hand
// the converter.
#include <stddef.h>

#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "base/utf.h"
#include "support/fault_heap.h"
#include "support/os_override.h"

namespace {

// Blocks come filled with junk (support/fault_heap.h), so that a byte the library leaves unset
// shows.
class BlockSize : public ::testing::Test {
 protected:
  vytest::FaultHeap heap_;
  vytest::OsOverride os_;  // over the heap: the converters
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
    EXPECT_EQ(c.units * sizeof(VYWChar), heap_.last_size()) << c.utf8;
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
    EXPECT_EQ(c.bytes, heap_.last_size());
    VYCallStdFree(block);
  }
  char *from_null = VYUnicode2Utf8(nullptr);
  ASSERT_NE(nullptr, from_null);
  EXPECT_EQ(1u, heap_.last_size());
  VYCallStdFree(from_null);
}

TEST_F(BlockSize, ExhaustedHeapGivesNull) {
  heap_.FailEvery();
  int32_t length = -1;
  EXPECT_EQ(nullptr, VYUtf82Unicode("abc", &length));
  EXPECT_EQ(0, length);
  const VYWChar text[] = {0x41, 0};
  EXPECT_EQ(nullptr, VYUnicode2Utf8(text));
}

// A converter that answers 0, as the platform's does when it fails: no UTF-16 text and nothing
// allocated; on the way to UTF-8 the one-byte block of the empty text.
TEST_F(BlockSize, FailedConversionGivesNoText) {
  os_->utf8_to_utf16 = [](const char *, size_t *, VYWChar *, int) { return 0; };
  os_->utf16_to_utf8 = [](const VYWChar *, size_t *, char *, int) { return 0; };
  int32_t length = -1;
  EXPECT_EQ(nullptr, VYUtf82Unicode("abc", &length));
  EXPECT_EQ(0, length);
  EXPECT_EQ(0u, heap_.last_size());
  const VYWChar text[] = {0x41, 0};
  char *utf8 = VYUnicode2Utf8(text);
  ASSERT_NE(nullptr, utf8);
  EXPECT_EQ(1u, heap_.last_size());
  EXPECT_EQ('\0', utf8[0]);
  VYCallStdFree(utf8);
}

// Each export measures its text once: the size query gets an unmeasured length, and the
// conversion after it the length that the size query left.
std::vector<size_t> g_lengths;
vytest::OsOverride *g_os = nullptr;

int RecordingToUtf16(const char *src, size_t *length, VYWChar *dst, int capacity) {
  g_lengths.push_back(*length);
  return g_os->saved().utf8_to_utf16(src, length, dst, capacity);
}

int RecordingToUtf8(const VYWChar *src, size_t *length, char *dst, int capacity) {
  g_lengths.push_back(*length);
  return g_os->saved().utf16_to_utf8(src, length, dst, capacity);
}

TEST_F(BlockSize, TheConversionGetsTheLengthThatTheSizeQueryMeasured) {
  g_os = &os_;
  os_->utf8_to_utf16 = RecordingToUtf16;
  os_->utf16_to_utf8 = RecordingToUtf8;
  g_lengths.clear();
  int32_t length = -1;
  VYWChar *units = VYUtf82Unicode("x\xC3\xA9\xF0\x9F\x98\x80", &length);
  ASSERT_NE(nullptr, units);
  EXPECT_EQ(4, length);  // the last character takes a surrogate pair
  EXPECT_EQ((std::vector<size_t>{vy::base::kUnmeasured, 7}), g_lengths);
  g_lengths.clear();
  char *bytes = VYUnicode2Utf8(units);
  ASSERT_NE(nullptr, bytes);
  EXPECT_STREQ("x\xC3\xA9\xF0\x9F\x98\x80", bytes);
  EXPECT_EQ((std::vector<size_t>{vy::base::kUnmeasured, 4}), g_lengths);
  VYCallStdFree(bytes);
  VYCallStdFree(units);
}

}  // namespace
