// The codec on the kernels under test (support/utf_kernel_set.h) against its own scalar loops,
// where the vector kernels have edges: malformed input at every position around their chunks of 64
// bytes, texts that start at every alignment or end against a page that cannot be read,
// surrogates at every position of a vector, and short room. Both results must be the same to
// the unit, and neither may write past the room it is given.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "base/utf.h"
#include "support/utf_kernel_set.h"
#include "support/utf_text.h"

namespace {

constexpr size_t kGuard = 64;  // marker units behind the room, past any vector store

std::string Hex(const void *data, size_t size, size_t unit) {
  std::string out;
  char buf[8];
  for (size_t i = 0; i < size; i += unit) {
    const auto *p = static_cast<const unsigned char *>(data) + i;
    const unsigned value = unit == 1 ? p[0] : static_cast<unsigned>(p[0] | p[1] << 8);
    snprintf(buf, sizeof buf, unit == 1 ? "%s%02X" : "%s%04X", out.empty() ? "" : " ", value);
    out += buf;
  }
  return out;
}

// What a converter made of a text: the size and the length its size query gave, what it
// returned for exactly that room given that length, and for `short_room` measuring the text
// itself; the units or bytes written.
template <typename Unit>
struct Result {
  int size = 0;
  size_t length = 0;
  int written = 0;
  std::vector<Unit> out;
  int short_written = 0;
  bool short_overrun = false;
  bool operator==(const Result &other) const {
    return size == other.size && length == other.length && written == other.written &&
           out == other.out && short_written == other.short_written &&
           short_overrun == other.short_overrun;
  }
};

template <typename Src, typename Unit>
Result<Unit> Convert(int (*convert)(const Src *, size_t *, Unit *, int), const Src *src,
                     int short_room) {
  const Unit marker = static_cast<Unit>(0xA5A5);
  Result<Unit> r;
  r.length = vy::base::kUnmeasured;
  r.size = convert(src, &r.length, nullptr, 0);
  if (r.size > 0) {
    std::vector<Unit> buffer(static_cast<size_t>(r.size) + kGuard, marker);
    size_t length = r.length;
    r.written = convert(src, &length, buffer.data(), r.size);
    r.out = buffer;
  }
  if (short_room >= 0) {
    std::vector<Unit> buffer(static_cast<size_t>(short_room) + kGuard, marker);
    size_t length = vy::base::kUnmeasured;
    r.short_written = convert(src, &length, buffer.data(), short_room);
    for (size_t i = static_cast<size_t>(short_room); i < buffer.size(); ++i) {
      r.short_overrun = r.short_overrun || buffer[i] != marker;
    }
  }
  return r;
}

// Converts on the kernels under test and on the reference, and compares.
void ExpectSameUtf16(const char *text, size_t bytes, int short_room = -1) {
  const auto convert = vy::base::Utf8ToUtf16WithLength;
  const Result<VYWChar> expected =
      vytest::OnReference([&] { return Convert(convert, text, short_room); });
  const Result<VYWChar> actual = Convert(convert, text, short_room);
  EXPECT_EQ(bytes, actual.length);
  EXPECT_TRUE(actual == expected) << Hex(text, bytes, 1) << "\n size " << actual.size
                                  << " (expected " << expected.size << "), written "
                                  << actual.written << " (" << expected.written << "), short room "
                                  << short_room << ": " << actual.short_written << " ("
                                  << expected.short_written << ")"
                                  << (actual.short_overrun ? ", written past the room" : "");
}

void ExpectSameUtf8(const VYWChar *units, size_t count, int short_room = -1) {
  const auto convert = vy::base::Utf16ToUtf8WithLength;
  const Result<char> expected =
      vytest::OnReference([&] { return Convert(convert, units, short_room); });
  const Result<char> actual = Convert(convert, units, short_room);
  EXPECT_EQ(count, actual.length);
  EXPECT_TRUE(actual == expected) << Hex(units, 2 * count, 2) << "\n size " << actual.size
                                  << " (expected " << expected.size << "), written "
                                  << actual.written << " (" << expected.written << "), short room "
                                  << short_room << ": " << actual.short_written << " ("
                                  << expected.short_written << ")"
                                  << (actual.short_overrun ? ", written past the room" : "");
}

// Pages that can be read and written, between two that cannot, so that a read outside them
// faults. Texts go either right against the end (terminator last) or at an offset from the
// start of the first page.
class GuardedPages {
 public:
  explicit GuardedPages(size_t pages) {
#if defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_ = info.dwPageSize;
    base_ = static_cast<char *>(
        VirtualAlloc(nullptr, (pages + 2) * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old;
    VirtualProtect(base_, page_, PAGE_NOACCESS, &old);
    VirtualProtect(base_ + (pages + 1) * page_, page_, PAGE_NOACCESS, &old);
#else
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void *area = mmap(nullptr, (pages + 2) * page_, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = area == MAP_FAILED ? nullptr : static_cast<char *>(area);
    if (base_ != nullptr) {
      mprotect(base_, page_, PROT_NONE);
      mprotect(base_ + (pages + 1) * page_, page_, PROT_NONE);
    }
#endif
    size_ = pages * page_;
  }
  ~GuardedPages() {
#if defined(_WIN32)
    VirtualFree(base_, 0, MEM_RELEASE);
#else
    if (base_ != nullptr) munmap(base_, size_ + 2 * page_);
#endif
  }
  GuardedPages(const GuardedPages &) = delete;
  GuardedPages &operator=(const GuardedPages &) = delete;

  bool ok() const { return base_ != nullptr; }
  template <typename Unit>
  Unit *AtEnd(const Unit *text, size_t count) {  // count: terminator included
    char *at = base_ + page_ + size_ - count * sizeof(Unit);
    memcpy(at, text, count * sizeof(Unit));
    return reinterpret_cast<Unit *>(at);
  }
  // `offset` units after the start of the page; the units before it are set to `before`.
  template <typename Unit>
  Unit *AtStart(const Unit *text, size_t count, size_t offset, Unit before) {
    Unit *const first = reinterpret_cast<Unit *>(base_ + page_);
    Unit *const at = first + offset;
    for (Unit *p = first; p < at; ++p) *p = before;
    memcpy(at, text, count * sizeof(Unit));
    return at;
  }

 private:
  char *base_ = nullptr;
  size_t page_ = 0;
  size_t size_ = 0;
};

void AppendCodePoint(uint32_t cp, std::string *out) {
  if (cp < 0x80) {
    *out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out += static_cast<char>(0xC0 | (cp >> 6));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out += static_cast<char>(0xE0 | (cp >> 12));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (cp >> 18));
    *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

constexpr int kKinds = 6;

// Texts of one kind of characters each (ASCII, 2 bytes, 3, mixed with 4, 4), at least
// `bytes` long.
std::string Background(int kind, size_t bytes) {
  static const uint32_t kinds[kKinds][3] = {{'a', 'b', ' '},          {0xE9, 'x', 0x430},
                                            {0x4E00, 0x4E8C, 0x3002}, {0x1F600, ' ', 0x1F680},
                                            {0x4E00, 0x1F600, 0x7FF}, {0x1F600, 0x10FFFF, 0x10000}};
  std::string text;
  for (size_t i = 0; text.size() < bytes; ++i) AppendCodePoint(kinds[kind][i % 3], &text);
  return text;
}

TEST(UtfKernelSets, MalformedInputAtEveryPositionAroundTheChunks) {
  // Before, inside and after two chunks and the window a decoding step reads beyond one.
  for (int kind = 0; kind < kKinds; ++kind) {
    const std::string background = Background(kind, 300);
    for (const char *piece : vytest::kMalformedUtf8) {
      for (size_t at = 0; at < 150 && !HasFailure(); ++at) {
        // The background cut to `at` bytes at a character boundary, then the piece.
        size_t cut = at;
        while (cut > 0 && (background[cut] & 0xC0) == 0x80) --cut;
        const std::string text = background.substr(0, cut) + piece + background.substr(cut, 150);
        ExpectSameUtf16(text.c_str(), text.size());
        // The same text ending right after the piece.
        const std::string ending = background.substr(0, cut) + piece;
        ExpectSameUtf16(ending.c_str(), ending.size());
      }
    }
  }
}

TEST(UtfKernelSets, IllFormedStretchesCloseTogetherAroundAChunksEnd) {
  // Two malformed pieces a few characters apart, the first near the end of a chunk: the
  // conversion goes on after the first within the chunk, and a subpart of either may run into
  // the next chunk.
  for (int kind : {0, 2, 4}) {
    const std::string background = Background(kind, 200);
    for (const char *first : vytest::kMalformedUtf8) {
      for (const char *second : vytest::kMalformedUtf8) {
        for (size_t at : {50, 58, 60, 61, 62, 63, 64}) {
          for (size_t gap : {0, 1, 4}) {
            size_t cut = at;
            while (cut > 0 && (background[cut] & 0xC0) == 0x80) --cut;
            size_t next = cut + gap;
            while ((background[next] & 0xC0) == 0x80) ++next;
            const std::string text = background.substr(0, cut) + first +
                                     background.substr(cut, next - cut) + second +
                                     background.substr(next, 70);
            ExpectSameUtf16(text.c_str(), text.size());
            if (HasFailure()) return;
          }
        }
      }
    }
  }
}

TEST(UtfKernelSets, WellFormedTextsAtEveryPhase) {
  // The steps of a chunk land at every position when the characters start at every offset.
  for (int kind = 0; kind < kKinds; ++kind) {
    const std::string background = Background(kind, 400);
    for (size_t shift = 0; shift < 24 && !HasFailure(); ++shift) {
      const std::string text = std::string(shift, 'a') + background;
      ExpectSameUtf16(text.c_str(), text.size());
    }
  }
}

TEST(UtfKernelSets, TextsAtEveryAlignmentAndAgainstAnUnreadablePage) {
  // Before a text, in the same aligned chunk, stand bytes that would complete its first
  // characters: a lead before continuation bytes, a high surrogate before a low one.
  GuardedPages pages(2);
  ASSERT_TRUE(pages.ok());
  for (size_t length = 0; length < 200 && !HasFailure(); length += length < 70 ? 1 : 13) {
    std::string text = Background(static_cast<int>(length % kKinds), length).substr(0, length);
    std::basic_string<VYWChar> units;
    for (size_t i = 0; i < length; ++i) {
      units += static_cast<VYWChar>(i % 7 == 3 ? 0xD800 + (i % 3) * 0x400 : 0x61 + (i % 26));
    }
    if (length % 3 == 1) {
      for (size_t i = 0; i < length && i < 2; ++i) text[i] = static_cast<char>(0x80);
      units[0] = 0xDC00;
    }
    if (length % 3 == 2) text[length / 2] = static_cast<char>(0xF5);  // ill-formed inside
    ExpectSameUtf16(pages.AtEnd(text.c_str(), length + 1), length);
    ExpectSameUtf8(pages.AtEnd(units.c_str(), length + 1), length);
    for (size_t offset = 0; offset < 64; ++offset) {
      ExpectSameUtf16(pages.AtStart(text.c_str(), length + 1, offset, '\xE2'), length);
      if (offset % 2 == 0) {
        ExpectSameUtf8(pages.AtStart(units.c_str(), length + 1, offset / 2, VYWChar{0xD83D}),
                       length);
      }
    }
  }
}

TEST(UtfKernelSets, SurrogatesAtEveryPositionOfAVector) {
  // Pairs, lone high and lone low units, at every position of two vectors, among ASCII,
  // 2-byte and 3-byte units; and a text that ends with a high unit.
  const VYWChar fills[] = {'a', 0x3A9, 0x4E00};
  const VYWChar pieces[][2] = {{0xD83D, 0xDE00}, {0xD800, 'x'}, {0xDC00, 'y'}, {0xDBFF, 0xDBFF}};
  for (VYWChar fill : fills) {
    for (const auto &piece : pieces) {
      for (size_t at = 0; at < 40 && !HasFailure(); ++at) {
        std::basic_string<VYWChar> units(60, fill);
        units[at] = piece[0];
        units[at + 1] = piece[1];
        ExpectSameUtf8(units.c_str(), units.size());
        units.resize(at + 1);
        ExpectSameUtf8(units.c_str(), units.size());
        // The piece last, in a room larger than needed: the vector loop runs up to the end.
        std::basic_string<VYWChar> ending(at, fill);
        ending += piece[0];
        ending += piece[1];
        ExpectSameUtf8(ending.c_str(), ending.size(), static_cast<int>(4 * ending.size() + 64));
      }
    }
  }
}

TEST(UtfKernelSets, LongMixedTextsMeasureExactly) {
  // Chunks of 64 bytes of mixed UTF-16 (31 ASCII units and one of 2 bytes), more than 4096 of
  // them: the measuring pass's counters must not overflow. The same characters as UTF-8.
  std::basic_string<VYWChar> units;
  std::string text;
  for (int chunk = 0; chunk < 4097; ++chunk) {
    units.append(31, VYWChar{'a'});
    units += VYWChar{0xE9};
    text.append(31, 'a');
    text += "\xC3\xA9";
  }
  ExpectSameUtf8(units.c_str(), units.size());
  ExpectSameUtf16(text.c_str(), text.size());
}

TEST(UtfKernelSets, RandomTextsAndShortRoom) {
  uint32_t seed = std::random_device{}();
  if (const char *fixed = getenv("VY_TEST_SEED"))
    seed = static_cast<uint32_t>(strtoul(fixed, nullptr, 10));
  SCOPED_TRACE("seed " + std::to_string(seed) +
               " (rerun with VY_TEST_SEED=" + std::to_string(seed) + ")");
  std::mt19937 rng(seed);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 1500 && !HasFailure(); ++round) {
    // Runs of one kind of character with malformed pieces at a varying rate.
    const int rate = pick(0, 3) * pick(0, 3);  // percent
    const size_t length = static_cast<size_t>(round % 10 == 0 ? pick(0, 3000) : pick(0, 300));
    std::string text;
    std::basic_string<VYWChar> units;
    while (text.size() < length) {
      if (pick(0, 99) < rate) {
        text += vytest::kMalformedUtf8[pick(0, static_cast<int>(vytest::kMalformedUtf8Count) - 1)];
        units += static_cast<VYWChar>(pick(0xD800, 0xDFFF));
        continue;
      }
      const std::string run = Background(pick(0, kKinds - 1), static_cast<size_t>(pick(1, 40)));
      text += run;
      for (char c : run)
        units += static_cast<VYWChar>(pick(0, 3) == 0 ? 0x800 + (c & 0x7F) : (c & 0x7F) + 1);
    }
    const std::string copy = text;  // a heap block of its own
    ExpectSameUtf16(copy.c_str(), copy.size(), pick(0, static_cast<int>(copy.size()) + 2));
    ExpectSameUtf8(units.c_str(), units.size(), pick(0, 3 * static_cast<int>(units.size()) + 2));
  }
}

}  // namespace
