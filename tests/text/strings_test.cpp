/*
 * Exercises the string helpers in two groups: those that return a new block, whose text Take
 * copies before releasing it, and those that edit the caller's buffer in place, which are checked
 * on local arrays. In-place replacement is also compared with a plain byte loop on long texts and,
 * outside Windows, run on read-only pages. One test changes the process-wide LC_CTYPE locale and
 * must put "C" back, because the other case tests expect ASCII-only mapping.
 */
#include <clocale>
#include <string.h>
#if !defined(_WIN32)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <string>

#include <gtest/gtest.h>

#include "VY_Tool.h"

namespace {

// The text of a returned block, which is then released.
std::string Take(char *block) {
  // EXPECT_NE records the failure but carries on, so the null check below is still needed before a
  // std::string is built from the pointer.
  EXPECT_NE(nullptr, block);
  if (block == nullptr) return "(null)";
  std::string text = block;
  VYCallStdFree(block);
  return text;
}

TEST(ConcatStr, JoinsTheFirstAndTheSecond) {
  EXPECT_EQ("abcd", Take(VYConcatStr("ab", "cd")));
  EXPECT_EQ("", Take(VYConcatStr("", "")));
  EXPECT_EQ("ab", Take(VYConcatStr("ab", "")));
  EXPECT_EQ("cd", Take(VYConcatStr("", "cd")));
  // Both arguments are the same pointer, so the inputs overlap completely.
  const char same[] = "xy";
  EXPECT_EQ("xyxy", Take(VYConcatStr(same, same)));
}

TEST(ConcatStr, NullArgumentGivesNull) {
  EXPECT_EQ(nullptr, VYConcatStr(nullptr, "a"));
  EXPECT_EQ(nullptr, VYConcatStr("a", nullptr));
  EXPECT_EQ(nullptr, VYConcatStr(nullptr, nullptr));
}

// The first argument is the text searched and the second the part looked for. An empty part is
// found even in an empty text, and letter case counts.
TEST(IsAExistInB, SearchesTheSecondInTheFirst) {
  struct Case {
    const char *text, *part;
    int32_t expected;
  } const cases[] = {
      {"hello", "ll", 1}, {"ll", "hello", 0},   {"Hello", "h", 0},
      {"abc", "", 1},     {"", "", 1},          {"", "a", 0},
      {"abc", "ac", 0},   {"abcabd", "abd", 1}, {"x\xC3\x89y", "\xC3\x89", 1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.expected, VYIsAExistInB(c.text, c.part)) << c.text << " / " << c.part;
  }
  EXPECT_EQ(0, VYIsAExistInB(nullptr, "a"));
  EXPECT_EQ(0, VYIsAExistInB("a", nullptr));
}

TEST(Case, MapsAsciiLettersInTheDefaultLocale) {
  char mixed[] = "MiXeD 123";
  VYToLower(mixed);
  EXPECT_STREQ("mixed 123", mixed);
  char lower[] = "abc-z";
  VYToUpper(lower);
  EXPECT_STREQ("ABC-Z", lower);
  char empty[] = "";
  VYToLower(empty);
  VYToUpper(empty);
  EXPECT_STREQ("", empty);
  VYToLower(nullptr);
  VYToUpper(nullptr);
}

TEST(Case, LeavesOtherBytesInTheDefaultLocale) {
  char letter[] = "\xC3\x89";  // a UTF-8 letter, two bytes above 0x7F
  VYToLower(letter);
  EXPECT_STREQ("\xC3\x89", letter);
  VYToUpper(letter);
  EXPECT_STREQ("\xC3\x89", letter);
  // Every byte value but the 52 letters comes back as it was.
  char all[256];
  // Starts at 1 because a zero byte would end the text early. Value i therefore sits at index i -
  // 1, and index 255 is left for the terminator.
  for (int i = 1; i < 256; ++i) all[i - 1] = static_cast<char>(i);
  all[255] = '\0';
  char lowered[256], uppered[256];
  memcpy(lowered, all, sizeof all);
  memcpy(uppered, all, sizeof all);
  VYToLower(lowered);
  VYToUpper(uppered);
  for (int i = 1; i < 256; ++i) {
    // ASCII capitals and small letters lie 32 apart: 'A' is 65 and 'a' is 97.
    const bool upper = i >= 'A' && i <= 'Z', lower = i >= 'a' && i <= 'z';
    // Where char is signed, a byte such as 0xC9 would compare as -55 without the cast.
    EXPECT_EQ(upper ? i + 32 : i, static_cast<unsigned char>(lowered[i - 1])) << i;
    EXPECT_EQ(lower ? i - 32 : i, static_cast<unsigned char>(uppered[i - 1])) << i;
  }
}

// The host's locale decides the mapping: under a Latin-1 code page 0xC9 and 0xE9 pair up.
TEST(Case, FollowsTheHostsLocale) {
  // Locale names differ between systems, so the first one that setlocale accepts is used. A
  // refused name returns null and leaves the current locale as it was.
  const char *const names[] = {".1252",
                               "English_United States.1252",
                               "en_US.ISO-8859-1",
                               "de_DE.ISO-8859-1",
                               "fr_FR.ISO-8859-1",
                               "en_US.iso88591"};
  const char *chosen = nullptr;
  for (const char *name : names) {
    if (setlocale(LC_CTYPE, name) != nullptr) {
      chosen = name;
      break;
    }
  }
  if (chosen == nullptr) GTEST_SKIP() << "no Latin-1 locale is installed here";
  char e_acute[] = "\xC9t\xC9";
  VYToLower(e_acute);
  const std::string lowered = e_acute;
  VYToUpper(e_acute);
  const std::string uppered = e_acute;
  // Both results are already copied, so the locale can be reset before the comparisons and stays
  // reset whatever they find.
  setlocale(LC_CTYPE, "C");
  EXPECT_EQ("\xE9t\xE9", lowered) << chosen;
  EXPECT_EQ("\xC9T\xC9", uppered) << chosen;
}

// Both character arguments count only by their low 8 bits: 0x12D is 0x2D, which is '-', and 0x100
// is 0, which matches nothing because the terminator is not searched.
TEST(ReplaceChar2, ReplacesEveryOccurrenceInPlace) {
  struct Case {
    const char *text;
    int32_t replacement, searched;
    const char *expected;
  } const cases[] = {
      {"1-2-3", '+', '-', "1+2+3"},
      {"1-2-3", '-', '+', "1-2-3"},
      {"1-2-3", '+', 0x12D, "1+2+3"},
      {"1-2-3", 0x12B, '-', "1+2+3"},  // low 8 bits only
      {"aaa", 'b', 'a', "bbb"},
      {"abc", 'x', 'q', "abc"},
      {"", 'x', 'a', ""},
      {"a\xE9", 'e', 0xE9, "ae"},
      {"a\xE9", 0xE9, 'a', "\xE9\xE9"},
      // The terminator is not a character, and a byte replaced by itself changes nothing.
      {"abc", 'x', 0, "abc"},
      {"abc", 'x', 0x100, "abc"},
      {"abc", 'a', 'a', "abc"},
      {"abc", 'a', 0x161, "abc"},
  };
  for (const Case &c : cases) {
    // The longest text in the table, "1-2-3", takes 6 bytes with its terminator. A longer case
    // needs a larger buffer, since strcpy does not check.
    char buffer[16];
    strcpy(buffer, c.text);
    VYReplaceChar2(buffer, c.replacement, c.searched);
    EXPECT_STREQ(c.expected, buffer) << c.text << " " << c.replacement << " " << c.searched;
  }
  VYReplaceChar2(nullptr, '+', '-');
}

TEST(ReplaceChar2, ZeroReplacementEndsTheTextAtTheFirstOccurrence) {
  char text[] = "1-2-3";
  VYReplaceChar2(text, 0, '-');
  // Compares all 6 bytes, since a string comparison would stop at the new terminator: the second
  // '-' must survive behind it. The literal is split because "\02" would be read as one octal
  // escape.
  EXPECT_EQ(0, memcmp(text,
                      "1\0"
                      "2-3",
                      sizeof text));
  char wide[] = "1-2-3";
  VYReplaceChar2(wide, 0x100, 0x12D);  // both only by their low 8 bits
  EXPECT_EQ(0, memcmp(wide,
                      "1\0"
                      "2-3",
                      sizeof wide));
}

TEST(ReplaceChar, ReturnsAnEditedCopy) {
  const char text[] = "aaa";
  EXPECT_EQ("bbb", Take(VYReplaceChar(text, 'b', 'a')));
  EXPECT_STREQ("aaa", text);
  EXPECT_EQ("1+2+3", Take(VYReplaceChar("1-2-3", '+', 0x12D)));
  EXPECT_EQ("1", Take(VYReplaceChar("1-2-3", 0, '-')));
  EXPECT_EQ("abc", Take(VYReplaceChar("abc", 'a', 'a')));  // an unchanged copy
  EXPECT_EQ("abc", Take(VYReplaceChar("abc", 'x', 0)));
  char *fresh = VYReplaceChar(nullptr, 'b', 'a');
  // Requested while the first block is still held, so differing addresses show two separate
  // blocks.
  char *other = VYReplaceChar(nullptr, 'b', 'a');
  ASSERT_NE(nullptr, fresh);
  EXPECT_NE(fresh, other);  // a new block every time
  EXPECT_STREQ("", fresh);
  VYCallStdFree(fresh);
  VYCallStdFree(other);
}

// Long texts at every alignment, with the searched byte everywhere, in one byte of 64, once
// or never, against a plain byte loop; the bytes behind the terminator (the searched byte
// again) stay as they are.
TEST(ReplaceChar2, LongTextsMatchAByteLoop) {
  // The lengths sit just below, at and above 64 and 16384, with some larger ones between and
  // beyond.
  const size_t lengths[] = {63, 64, 65, 200, 16383, 16384, 16385, 40000};
  // The searched byte goes where i % spacing equals spacing / 2. Spacing 64 gives 32, 96 and so
  // on; 40001 gives only index 20000, which just the 40000-byte text reaches.
  const size_t spacings[] = {1, 64, 40001, 0};  // 0: never
  for (size_t length : lengths) {
    for (size_t spacing : spacings) {
      for (size_t shift = 0; shift < 4; ++shift) {
        std::string text(length, 'a');
        for (size_t i = 0; i < length; ++i) {
          // The filler runs from 'a' to 'w', so it never contains '-' or 0xE9 by accident.
          text[i] = static_cast<char>('a' + i % 23);
          if (spacing != 0 && i % spacing == spacing / 2) text[i] = '\xE9';
        }
        std::string expected = text;
        for (char &c : expected) c = c == '\xE9' ? '-' : c;
        // The 70 searched bytes behind the terminator would show an edit that runs past the end of
        // the text.
        const std::string tail = std::string(1, '\0') + std::string(70, '\xE9');
        std::string buffer = std::string(shift, 'z') + text + tail;
        VYReplaceChar2(&buffer[shift], '-', 0xE9);
        EXPECT_EQ(std::string(shift, 'z') + expected + tail, buffer)
            << length << " " << spacing << " " << shift;
        // Searches for 'a' in the buffer already edited above, so the copy must hold the dashes of
        // both replacements.
        char *copy = VYReplaceChar(&buffer[shift], '-', 'a');
        std::string copied = expected;
        for (char &c : copied) c = c == 'a' ? '-' : c;
        ASSERT_NE(nullptr, copy);
        // Takes length + 1 bytes so that the copy's terminator is compared too.
        EXPECT_EQ(copied + '\0', std::string(copy, length + 1)) << length << " " << spacing;
        VYCallStdFree(copy);
      }
    }
  }
}

#if !defined(_WIN32)
// A text without the searched byte is only read: it may lie in read-only memory, as a literal
// does.
TEST(ReplaceChar2, ATextWithoutTheByteIsNotWritten) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void *mapped =
      mmap(nullptr, 8 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(MAP_FAILED, mapped);
  char *text = static_cast<char *>(mapped);
  // The text fills all eight pages, with its terminator in the very last byte.
  memset(text, 'a', 8 * page - 1);
  text[8 * page - 1] = '\0';
  // From here on a write to the text, even of an unchanged byte, faults and ends the test program.
  ASSERT_EQ(0, mprotect(mapped, 8 * page, PROT_READ));
  VYReplaceChar2(text, '+', '-');
  VYReplaceChar2(text, 0, '-');
  EXPECT_EQ(std::string(8 * page - 1, 'a'), Take(VYReplaceChar(text, '+', '-')));
  munmap(mapped, 8 * page);
}
#endif

TEST(IsStrNullOrEmpty, OnlyNullAndTheEmptyText) {
  EXPECT_EQ(1, VYIsStrNullOrEmpty(nullptr));
  EXPECT_EQ(1, VYIsStrNullOrEmpty(""));
  EXPECT_EQ(0, VYIsStrNullOrEmpty(" "));
  EXPECT_EQ(0, VYIsStrNullOrEmpty("a"));
}

}  // namespace
