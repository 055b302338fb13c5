/*
 * Checks what VYSplitForArgv stores, cuts and prints when it splits a line in place. The table
 * rows drive one parameterized test, and two single tests cover a shifted first slot and null
 * arguments. The splitting calls go through SplitCaptured, which hands back the result and the
 * text written to standard output. Stored slots point into the line, so the tests keep its buffer
 * alive and compare addresses as well as text.
 */
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"

namespace {

// One line of the table: the line, the result, where each stored slot points (offset into
// the line) and what it reads there, the line's bytes afterwards and the printed lines.
struct Row {
  std::string line;
  int32_t result;
  std::vector<std::pair<size_t, std::string>> slots;
  std::string after;  // "" stands for "unchanged"
  std::string printed;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing row is shown by its
// line.
void PrintTo(const Row &row, std::ostream *os) { *os << "'" << row.line << "'"; }

// The explicit length keeps embedded NULs, at which a plain conversion from a literal would stop.
// BYTES leaves out the literal's own terminator: BYTES("a\0") is 2 bytes.
std::string S(const char *bytes, size_t length) { return std::string(bytes, length); }
#define BYTES(literal) S(literal, sizeof(literal) - 1)

// A last word with no space or quote behind it is not stored: "a b c" gives 2, "a b c " gives 3.
// Empty text is stored in the first slot only: " " stores one "", but the second space of "a  b"
// stores nothing. An opening quote at the start of a line gives such an empty first slot, and the
// quoted text follows from offset 1. A final space right behind another cut stays a space, as in
// "a  ".
const Row kRows[] = {
    {"a b c ",
     3,
     {{0, "a"}, {2, "b"}, {4, "c"}},
     BYTES("a\0b\0c\0"),
     "size 6\n111...a\n222..b\n222..c\n"},
    {"a b c", 2, {{0, "a"}, {2, "b"}}, BYTES("a\0b\0c"), "size 5\n111...a\n222..b\n"},
    {"abc", 0, {}, "", "size 3\n"},
    {"", 0, {}, "", "size 0\n"},
    {"a ", 1, {{0, "a"}}, BYTES("a\0"), "size 2\n111...a\n"},
    {"a  b", 1, {{0, "a"}}, BYTES("a\0\0b"), "size 4\n111...a\n"},
    {"a  b ", 2, {{0, "a"}, {3, "b"}}, BYTES("a\0\0b\0"), "size 5\n111...a\n222..b\n"},
    {"a  ", 1, {{0, "a"}}, BYTES("a\0 "), "size 3\n111...a\n"},
    {" ", 1, {{0, ""}}, BYTES("\0"), "size 1\n111...\n"},
    {" a b ",
     3,
     {{0, ""}, {1, "a"}, {3, "b"}},
     BYTES("\0a\0b\0"),
     "size 5\n111...\n222..a\n222..b\n"},
    {"\"a b\" c", 2, {{0, ""}, {1, "a b"}}, BYTES("\0a b\0\0c"), "size 7\n111...\n222..a b\n"},
    {"\"a b\" c ",
     3,
     {{0, ""}, {1, "a b"}, {6, "c"}},
     BYTES("\0a b\0\0c\0"),
     "size 8\n111...\n222..a b\n222..c\n"},
    {"a \"b c\"", 2, {{0, "a"}, {3, "b c"}}, BYTES("a\0\0b c\0"), "size 7\n111...a\n222..b c\n"},
    {"a \"b c\" d",
     2,
     {{0, "a"}, {3, "b c"}},
     BYTES("a\0\0b c\0\0d"),
     "size 9\n111...a\n222..b c\n"},
    {"\"p q\" r \"s t\"",
     4,
     {{0, ""}, {1, "p q"}, {6, "r"}, {9, "s t"}},
     BYTES("\0p q\0\0r\0\0s t\0"),
     "size 13\n111...\n222..p q\n222..r\n222..s t\n"},
    {"\"a\" ", 2, {{0, ""}, {1, "a"}}, BYTES("\0a\0 "), "size 4\n111...\n222..a\n"},
    {"x ab\"cd ef\" ",
     4,
     {{0, "x"}, {2, "ab"}, {5, "cd"}, {8, "ef"}},
     BYTES("x\0ab\0cd\0ef\0 "),
     "size 12\n111...x\n222..ab\n222..cd\n222..ef\n"},
    {"ab\"cd ef\" g ",
     3,
     {{0, "ab"}, {3, "cd ef"}, {10, "g"}},
     BYTES("ab\0cd ef\0\0g\0"),
     "size 12\n111...ab\n222..cd ef\n222..g\n"},
    {"x \"\" y z ",
     2,
     {{0, "x"}, {5, "y z"}},
     BYTES("x\0\0\0\0y z\0"),
     "size 9\n111...x\n222..y z\n"},
    {"\"a b", 1, {{0, ""}}, BYTES("\0a b"), "size 4\n111...\n"},
    {"a \"b c ", 2, {{0, "a"}, {3, "b c"}}, BYTES("a\0\0b c\0"), "size 7\n111...a\n222..b c\n"},
    {"\" a b\" ", 2, {{0, ""}, {2, "a b"}}, BYTES("\0\0a b\0 "), "size 7\n111...\n222..a b\n"},
    {"\"a b \"", 2, {{0, ""}, {1, "a b "}}, BYTES("\0a b \0"), "size 6\n111...\n222..a b \n"},
    {"\"a\"\"b c\" ",
     3,
     {{0, ""}, {1, "a"}, {4, "b c"}},
     BYTES("\0a\0\0b c\0 "),
     "size 9\n111...\n222..a\n222..b c\n"},
    {"a b\"", 2, {{0, "a"}, {2, "b"}}, BYTES("a\0b\0"), "size 4\n111...a\n222..b\n"},
    {"a\tb c ", 2, {{0, "a\tb"}, {4, "c"}}, BYTES("a\tb\0c\0"), "size 6\n111...a\tb\n222..c\n"},
};

// Runs the split on a copy of the line with its terminator, capturing standard output. The
// library writes through the C runtime's own stdout: flushing it here flushes that stream.
int32_t SplitCaptured(std::vector<char> &line, char **slots, int32_t first, std::string *out) {
  // Sends earlier buffered output to the real stdout, which would otherwise land in the capture.
  fflush(stdout);
  testing::internal::CaptureStdout();
  const int32_t result = VYSplitForArgv(line.data(), slots, first);
  fflush(stdout);
  *out = testing::internal::GetCapturedStdout();
  return result;
}

class SplitForArgvTable : public testing::TestWithParam<Row> {};

TEST_P(SplitForArgvTable, StoresPrintsAndCutsAsTheRowSays) {
  const Row &row = GetParam();
  std::vector<char> line(row.line.begin(), row.line.end());
  line.push_back('\0');
  // Its address marks untouched slots, which a null could not tell from a stored null.
  char sentinel = 0;
  char *slots[16];
  for (char *&slot : slots) slot = &sentinel;
  std::string printed;
  const int32_t result = SplitCaptured(line, slots, 0, &printed);

  EXPECT_EQ(row.result, result);
  // Checks the row against itself: its slot list must be as long as its result.
  ASSERT_EQ(row.slots.size(), static_cast<size_t>(row.result));
  for (size_t k = 0; k < row.slots.size(); ++k) {
    EXPECT_EQ(line.data() + row.slots[k].first, slots[k]) << "slot " << k;
    // The text is read only through a pointer known to lie in the line; a wrong one might not be
    // readable.
    if (slots[k] == line.data() + row.slots[k].first) {
      EXPECT_EQ(row.slots[k].second, slots[k]);
    }
  }
  for (size_t k = row.slots.size(); k < 16; ++k) EXPECT_EQ(&sentinel, slots[k]) << "slot " << k;
  // The terminator is compared too, so "abc" is checked as 4 bytes.
  const std::string expected = (row.after.empty() ? row.line : row.after) + std::string(1, '\0');
  EXPECT_EQ(expected, std::string(line.begin(), line.end()));  // len + 1 bytes
  EXPECT_EQ(row.printed, printed);
}

INSTANTIATE_TEST_SUITE_P(Rows, SplitForArgvTable, testing::ValuesIn(kRows));

TEST(SplitForArgv, FirstSlotShiftsTheStoredSlots) {
  const std::string text = "a b c ";
  std::vector<char> line(text.begin(), text.end());
  line.push_back('\0');
  char sentinel = 0;
  char *slots[8];
  for (char *&slot : slots) slot = &sentinel;
  std::string printed;
  // The result counts the stored texts and leaves out the shift: 3, not 5.
  EXPECT_EQ(3, SplitCaptured(line, slots, 2, &printed));
  EXPECT_EQ(&sentinel, slots[0]);
  EXPECT_EQ(&sentinel, slots[1]);
  EXPECT_EQ(line.data() + 0, slots[2]);
  EXPECT_EQ(line.data() + 2, slots[3]);
  EXPECT_EQ(line.data() + 4, slots[4]);
  for (int k = 5; k < 8; ++k) EXPECT_EQ(&sentinel, slots[k]) << "slot " << k;
  // The "111" prefix goes with the first stored text, here in slot 2, not with slot 0.
  EXPECT_EQ("size 6\n111...a\n222..b\n222..c\n", printed);
}

TEST(SplitForArgv, NullLineOrSlotsStoreAndPrintNothing) {
  char *slots[2] = {nullptr, nullptr};
  std::vector<char> none;
  fflush(stdout);
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, VYSplitForArgv(nullptr, slots, 0));
  char line[] = "a b ";
  EXPECT_EQ(0, VYSplitForArgv(line, nullptr, 0));
  fflush(stdout);
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  // sizeof covers the 4 characters and the terminator, so this also shows that no space was cut.
  EXPECT_EQ(0, memcmp(line, "a b ", sizeof line));
  EXPECT_EQ(nullptr, slots[0]);
}

}  // namespace
