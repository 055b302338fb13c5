// Every export that only reads its texts leaves them as they were, byte for byte, including
// when both arguments are the same text.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/seed.h"

namespace {

// A text with its terminator and a few guard bytes behind it, all of which must stay.
std::vector<char> Buffer(const std::string &text) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  buffer.insert(buffer.end(), {'#', '\0', '#'});
  return buffer;
}

void ReleaseSplit(char **array, int32_t count) {
  for (int32_t i = 0; array != nullptr && i < count; ++i) VYCallStdFree(array[i]);
  VYCallStdFree(array);
}

// Calls every reading export on (a, b) and on (a, a).
void CallEveryReader(const char *a, const char *b, int32_t replacement, int32_t searched) {
  const char *const pairs[2][2] = {{a, b}, {a, a}};
  for (const auto &pair : pairs) {
    VYCallStdFree(VYConcatStr(pair[0], pair[1]));
    VYIsAExistInB(pair[0], pair[1]);
    VYCallStdFree(VYConcatFilePath(pair[0], pair[1]));
    int32_t count = 0;
    char **array = VYSplit(pair[0], pair[1], &count);
    ReleaseSplit(array, count);
  }
  VYCallStdFree(VYReplaceChar(a, replacement, searched));
  VYIsStrNullOrEmpty(a);
  VYCallStdFree(VYGetRunDirectory(a));
  VYCallStdFree(VYGetFilePostfix(a));
}

TEST(Arguments, ReadingExportsLeaveTheirTextsUnchanged) {
  const uint32_t seed = vytest::Seed();
  SCOPED_TRACE(vytest::SeedNote(seed));
  std::mt19937 random(seed);
  const std::string alphabet = "aZ/\\.,: \"-\xC3\x89";
  for (int round = 0; round < 500; ++round) {
    std::string a(random() % 24, 'a'), b(random() % 4, 'a');
    for (char &c : a) c = alphabet[random() % alphabet.size()];
    for (char &c : b) c = alphabet[random() % alphabet.size()];
    std::vector<char> first = Buffer(a), second = Buffer(b);
    const std::vector<char> first_before = first, second_before = second;
    const int32_t replacement = static_cast<int32_t>(random() % 0x200);
    const int32_t searched = alphabet[random() % alphabet.size()] & 0xFF;
    CallEveryReader(first.data(), second.data(), replacement, searched);
    ASSERT_EQ(first_before, first) << "'" << a << "' / '" << b << "'";
    ASSERT_EQ(second_before, second) << "'" << a << "' / '" << b << "'";
  }
}

}  // namespace
