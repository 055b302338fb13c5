// Inside the library (native only): how the fixed-size writer drives its stream when writes
// fail or memory runs out.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/os_override.h"

namespace {

struct Script {
  size_t fail_at = SIZE_MAX;  // the write (from 0) that fails, writing nothing
  bool no_memory = false;
  size_t writes = 0;
  size_t closes = 0;
  uint64_t bytes = 0;
  bool only_ones = true;
};
Script g_script;

size_t ScriptedWrite(const void *src, size_t size, size_t count, FILE *) {
  if (g_script.writes++ == g_script.fail_at) return 0;
  const size_t length = size * count;
  // Every byte of the first megabyte, then the first and last byte of each write.
  const auto *bytes = static_cast<const unsigned char *>(src);
  if (g_script.bytes < (1u << 20)) {
    for (size_t i = 0; i < length; ++i) g_script.only_ones &= bytes[i] == 0x01;
  } else if (length != 0) {
    g_script.only_ones &= bytes[0] == 0x01 && bytes[length - 1] == 0x01;
  }
  g_script.bytes += length;
  return count;
}

int ScriptedClose(FILE *) {
  ++g_script.closes;
  return 0;
}

FILE *ScriptedOpen(const char *) { return reinterpret_cast<FILE *>(&g_script); }

class FixSizeWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    g_script = Script();
    os_->fopen_shared_write = ScriptedOpen;
    os_->fwrite = ScriptedWrite;
    os_->fclose = ScriptedClose;
    os_->malloc = ScriptedMalloc;
  }

  static void *ScriptedMalloc(size_t size) {
    return g_script.no_memory ? nullptr : g_saved_malloc(size);
  }

  vytest::OsOverride os_;
  static void *(*g_saved_malloc)(size_t);
};
void *(*FixSizeWriter::g_saved_malloc)(size_t) = malloc;

TEST_F(FixSizeWriter, CountAbove32BitsIsHonouredInFull) {
  const uint64_t count = (uint64_t{1} << 32) + 5;
  EXPECT_EQ(0, VYCreateFixSizeFile("any", count));
  EXPECT_EQ(count, g_script.bytes);
  EXPECT_TRUE(g_script.only_ones);
  EXPECT_EQ(1u, g_script.closes);
}

TEST_F(FixSizeWriter, StopsAtTheFirstFailedWriteAndStillCloses) {
  g_script.fail_at = 2;
  EXPECT_EQ(0, VYCreateFixSizeFile("any", uint64_t{1} << 40));
  EXPECT_EQ(3u, g_script.writes);  // two good writes, the failed one, nothing after it
  EXPECT_EQ(1u, g_script.closes);
}

TEST_F(FixSizeWriter, WithoutMemoryWritesSmallerBlocks) {
  g_script.no_memory = true;
  EXPECT_EQ(0, VYCreateFixSizeFile("any", 100000));
  EXPECT_EQ(100000u, g_script.bytes);
  EXPECT_TRUE(g_script.only_ones);
  EXPECT_EQ(1u, g_script.closes);
}

TEST_F(FixSizeWriter, NothingIsWrittenWhenTheOpenFails) {
  os_->fopen_shared_write = [](const char *) -> FILE * { return nullptr; };
  EXPECT_EQ(0, VYCreateFixSizeFile("any", 10));
  EXPECT_EQ(0u, g_script.writes);
  EXPECT_EQ(0u, g_script.closes);
}

}  // namespace
