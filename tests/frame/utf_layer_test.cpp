// The platform's converters, reached through the table, given less room than the text needs:
// they answer 0 and write nothing at or past the capacity they were given.
#include <stddef.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "os/os.h"

namespace {

constexpr size_t kGuard = 64;  // marker units behind the capacity, past any vector store

// The text in both forms: ASCII runs and mixed characters long enough for the block paths, a
// run of 3-byte characters, and characters of 2, 3 and 4 bytes (a surrogate pair) to cut.
struct Text {
  std::string utf8;
  std::u16string utf16;
};

Text MixedText() {
  Text t{"abcdefghijklmnopqrstuvwx", u"abcdefghijklmnopqrstuvwx"};
  for (int i = 0; i < 6; ++i) {
    t.utf8 += "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    t.utf16 += u"\u00E9\u20AC\U0001F600";
  }
  for (int i = 0; i < 10; ++i) {
    t.utf8 += "\xE4\xB8\x80";
    t.utf16 += u"\u4E00";
  }
  t.utf8 += "0123456789\xF0\x9F\x98\x80";
  t.utf16 += u"0123456789\U0001F600";
  return t;
}

// Converts src into a buffer of every capacity up to the one it needs (the result and its
// terminator), each followed by markers.
template <typename Src, typename Unit>
void EveryCapacity(int (*convert)(const Src *, Unit *, int), const Src *src,
                   const std::basic_string<Unit> &expect, Unit marker) {
  const size_t needed = expect.size() + 1;
  for (size_t capacity = 0; capacity <= needed; ++capacity) {
    SCOPED_TRACE("capacity " + std::to_string(capacity) + " of " + std::to_string(needed));
    std::vector<Unit> buffer(capacity + kGuard, marker);
    const int written = convert(src, buffer.data(), static_cast<int>(capacity));
    if (capacity < needed) {
      EXPECT_EQ(0, written);
    } else {
      EXPECT_EQ(static_cast<int>(needed), written);
      EXPECT_TRUE(std::basic_string<Unit>(buffer.data(), needed) ==
                  expect + std::basic_string<Unit>(1, Unit(0)));
    }
    size_t overwritten = 0;
    for (size_t i = capacity; i < buffer.size(); ++i) overwritten += buffer[i] != marker;
    EXPECT_EQ(0u, overwritten);
  }
}

TEST(UtfLayer, Utf8ToUtf16StaysWithinTheCapacity) {
  const Text text = MixedText();
  const std::basic_string<VYWChar> units(text.utf16.begin(), text.utf16.end());
  EveryCapacity<char, VYWChar>(vy::os().utf8_to_utf16, text.utf8.c_str(), units, 0xA5A5);
}

TEST(UtfLayer, Utf16ToUtf8StaysWithinTheCapacity) {
  const Text text = MixedText();
  const std::basic_string<VYWChar> units(text.utf16.begin(), text.utf16.end());
  EveryCapacity<VYWChar, char>(vy::os().utf16_to_utf8, units.c_str(), text.utf8,
                               static_cast<char>(0xA5));
}

}  // namespace
