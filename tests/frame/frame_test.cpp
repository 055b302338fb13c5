#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "VY_Tool.h"

namespace {

TEST(Frame, FreeAcceptsNull) { VYCallStdFree(nullptr); }

TEST(Frame, LittleEndianIsAlwaysOne) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(1, VYIsLittleEndian());
}

TEST(Frame, CopyrightIsAFreshBlockOf48PrintableCharacters) {
  char *first = VYGetToolCopyright();
  char *second = VYGetToolCopyright();
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  EXPECT_NE(first, second);
  ASSERT_EQ(48u, strlen(first));
  for (const char *p = first; *p != '\0'; ++p) EXPECT_TRUE(*p >= 0x20 && *p < 0x7F) << int(*p);
  // Copied before the first release, so the comparison does not rest on the released block.
  const std::string kept = second;
  VYCallStdFree(first);
  EXPECT_EQ(kept, std::string(second));  // releasing one leaves the other readable
  VYCallStdFree(second);
}

}  // namespace
