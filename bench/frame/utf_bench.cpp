// VYUtf82Unicode and VYUnicode2Utf8 beside ICU's u_strFromUTF8WithSub / u_strToUTF8WithSub and,
// when the build was given an installed copy of it (-DVY_BENCH_SIMDUTF_DIR), the simdutf
// transcoder (its own run-time choice of kernels), on real text: the translations of the
// system's message catalogs (/usr/share/locale/*/LC_MESSAGES/*.mo) in Latin (French, German),
// Cyrillic (Russian, Ukrainian) and CJK (Chinese, Japanese) script, their English originals as
// ASCII, and, as no catalog has enough of it, words drawn mostly from the emoji blocks.
//
// Every side does the whole job of the library's export: find the end of the NUL-terminated
// text, measure, allocate, convert (checking the text: the texts are well-formed, so simdutf's
// validating converters do the same work as the others), release. Each call takes the next of
// a set of distinct pieces of the text (cut at character boundaries), so that no branch
// predictor learns one piece; the pieces sit 4 KiB aligned or at 16 mod 32 past that. A last
// group puts text with 1% of its bytes made ill-formed beside the same text whole.
#include <dirent.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <immintrin.h>
#include <unicode/ustring.h>

#if VY_BENCH_SIMDUTF
#include <simdutf.h>
#endif

#include "VY_Tool.h"
#include "support/harness.h"

namespace vybench {
namespace {

// ---- Text

void Append(uint32_t cp, std::string *out) {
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

// Whether s is well-formed UTF-8 (catalogs in another encoding are left out).
bool WellFormed(const std::string &s) {
  const auto *p = reinterpret_cast<const unsigned char *>(s.data());
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    const unsigned b = p[i];
    size_t length = b < 0x80 ? 1 : b < 0xC2 ? 0 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF5 ? 4 : 0;
    if (length == 0 || length > n - i) return false;
    for (size_t j = 1; j < length; ++j) {
      if ((p[i + j] & 0xC0) != 0x80) return false;
    }
    if ((b == 0xE0 && p[i + 1] < 0xA0) || (b == 0xED && p[i + 1] > 0x9F) ||
        (b == 0xF0 && p[i + 1] < 0x90) || (b == 0xF4 && p[i + 1] > 0x8F))
      return false;
    i += length;
  }
  return true;
}

uint32_t Read32(const std::string &file, size_t at) {
  uint32_t value = 0;
  if (at + 4 <= file.size()) memcpy(&value, file.data() + at, 4);
  return value;
}

// The originals (`translations` false) or the translations of a GNU message catalog, each
// string followed by a line break; those with a control character, not well-formed, or with no
// letter outside ASCII (when `non_ascii`; with one otherwise) are left out.
void CatalogStrings(const std::string &path, bool translations, bool non_ascii, std::string *out) {
  FILE *f = fopen(path.c_str(), "rb");
  if (f == nullptr) return;
  std::string file;
  char buf[65536];
  size_t got;
  while ((got = fread(buf, 1, sizeof buf, f)) > 0) file.append(buf, got);
  fclose(f);
  if (Read32(file, 0) != 0x950412DEu) return;  // little-endian catalogs only
  const uint32_t count = Read32(file, 8);
  const uint32_t table = Read32(file, translations ? 16 : 12);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t length = Read32(file, table + 8 * i), at = Read32(file, table + 8 * i + 4);
    if (length == 0 || at > file.size() || length > file.size() - at) continue;
    const std::string s = file.substr(at, length);
    bool control = false, high = false;
    for (unsigned char c : s) {
      control |= c < 0x20 && c != '\n';
      high |= c >= 0x80;
    }
    if (control || high != non_ascii || !WellFormed(s)) continue;
    *out += s;
    *out += '\n';
  }
}

// The catalogs of the languages named, taken in turn, up to `limit` bytes.
std::string Catalogs(std::initializer_list<const char *> languages, bool translations,
                     size_t limit) {
  std::vector<std::vector<std::string>> files;
  for (const char *language : languages) {
    const std::string dir = std::string("/usr/share/locale/") + language + "/LC_MESSAGES/";
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
      while (const dirent *e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() > 3 && name.compare(name.size() - 3, 3, ".mo") == 0)
          names.push_back(dir + name);
      }
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    files.push_back(names);
  }
  std::string text;
  for (size_t k = 0; text.size() < limit; ++k) {
    bool any = false;
    for (const auto &names : files) {
      if (k >= names.size()) continue;
      any = true;
      CatalogStrings(names[k], translations, translations, &text);
    }
    if (!any) break;
  }
  if (text.size() > limit) text.resize(limit);
  // The pieces read it as a ring: it ends where a character does.
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
  return text;
}

std::string EmojiText(size_t bytes) {
  std::mt19937 rng(3);
  std::string text;
  while (text.size() < bytes) {
    const int length = std::uniform_int_distribution<int>(2, 10)(rng);
    for (int i = 0; i < length; ++i) {
      const int r = std::uniform_int_distribution<int>(0, 9)(rng);
      const uint32_t cp =
          r < 7   ? std::uniform_int_distribution<uint32_t>(0x1F300, 0x1F64F)(rng)
          : r < 8 ? std::uniform_int_distribution<uint32_t>(0x2600, 0x26FF)(rng)
                  : static_cast<uint32_t>(std::uniform_int_distribution<int>('a', 'z')(rng));
      Append(cp, &text);
    }
    text += ' ';
  }
  return text;
}

// ---- Pieces

constexpr size_t kSizes[] = {40, 1024, 64 * 1024, 4 * 1024 * 1024};
constexpr size_t kPoolBytes = 16 * 1024 * 1024;  // of input per size, at most

// Distinct pieces of about `size` bytes of a text (read as a ring), each ending on a character
// boundary, in UTF-8 and UTF-16, every one NUL-terminated in a slot of its own that starts
// `offset` bytes past a 64-byte (for 4 MiB: 4 KiB) boundary.
struct Pieces {
  size_t count = 0, slot8 = 0, slot16 = 0;
  Buffer utf8, utf16;
  std::vector<size_t> bytes, units;  // per piece, terminator excluded
  size_t next = 0;
  double mean_bytes = 0;

  const char *Utf8(size_t k) const { return utf8.data() + k * slot8; }
  const VYWChar *Utf16(size_t k) const {
    return reinterpret_cast<const VYWChar *>(utf16.data() + k * slot16);
  }
  size_t Next() {
    const size_t k = next;
    next = next + 1 == count ? 0 : next + 1;
    return k;
  }
};

void Cut(const std::string &text, size_t size, size_t offset, Pieces *p) {
  const size_t n = text.size();
  p->count = std::max<size_t>(4, std::min<size_t>(4096, kPoolBytes / size));
  const size_t pad = size >= 4096 ? 4096 : 64;
  p->slot8 = (size + 1 + offset + pad - 1) / pad * pad;
  p->slot16 = (2 * size + 2 + offset + pad - 1) / pad * pad;
  p->utf8 = Buffer(p->count * p->slot8, offset);
  p->utf16 = Buffer(p->count * p->slot16, offset);
  std::mt19937 rng(static_cast<uint32_t>(size));
  double total = 0;
  for (size_t k = 0; k < p->count; ++k) {
    size_t start = p->count * size <= n ? k * (n / p->count)
                                        : std::uniform_int_distribution<size_t>(0, n - 1)(rng);
    while ((static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) start = (start + 1) % n;
    std::string piece;
    piece.reserve(size + 4);
    for (size_t i = 0; piece.size() < size; ++i) piece += text[(start + i) % n];
    while (!piece.empty() && (static_cast<unsigned char>(piece.back()) & 0xC0) == 0x80)
      piece.pop_back();
    if (!piece.empty() && static_cast<unsigned char>(piece.back()) >= 0xC0) piece.pop_back();
    char *d8 = p->utf8.data() + k * p->slot8;
    memcpy(d8, piece.c_str(), piece.size() + 1);
    int32_t length = 0;
    VYWChar *units = VYUtf82Unicode(d8, &length);
    memcpy(p->utf16.data() + k * p->slot16, units, (static_cast<size_t>(length) + 1) * 2);
    VYCallStdFree(units);
    p->bytes.push_back(piece.size());
    p->units.push_back(static_cast<size_t>(length));
    total += static_cast<double>(piece.size());
  }
  p->mean_bytes = total / static_cast<double>(p->count);
}

#if VY_BENCH_SIMDUTF
// The length of a NUL-terminated UTF-16 text, for the sides whose library has no such call: 32
// bytes at a time, aligned (no load crosses into a page the text does not reach).
__attribute__((target("avx2"))) size_t Utf16Length(const char16_t *s) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(s) & ~uintptr_t{31};
  if ((reinterpret_cast<uintptr_t>(s) & 1) != 0) {
    size_t n = 0;
    while (s[n] != 0) ++n;
    return n;
  }
  const char *p = reinterpret_cast<const char *>(a);
  unsigned mask =
      static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(
          _mm256_load_si256(reinterpret_cast<const __m256i *>(p)), _mm256_setzero_si256()))) &
      (~0u << (reinterpret_cast<uintptr_t>(s) - a));
  while (mask == 0) {
    p += 32;
    mask = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(
        _mm256_load_si256(reinterpret_cast<const __m256i *>(p)), _mm256_setzero_si256())));
  }
  return static_cast<size_t>(p + __builtin_ctz(mask) - reinterpret_cast<const char *>(s)) / 2;
}
#endif  // VY_BENCH_SIMDUTF

std::string SizeName(size_t size) {
  if (size >= 1024 * 1024) return Format("%zu MiB", size >> 20);
  if (size >= 1024) return Format("%zu KiB", size >> 10);
  return Format("%zu B", size);
}

std::string PeerNote() {
#if VY_BENCH_SIMDUTF
  return Format("simdutf %s, kernels %s", SIMDUTF_VERSION,
                std::string(simdutf::get_active_implementation()->name()).c_str());
#else
  return "simdutf absent: configure with -DVY_BENCH_SIMDUTF_DIR=<an installed copy> to compare";
#endif
}

using Make = std::string (*)();

void Register(const char *name, Make make, size_t size, const Placement &place) {
  auto pieces = std::make_shared<Pieces>();
  const auto start = [pieces, make, size, place] { Cut(make(), size, place.offset, pieces.get()); };
  const auto finish = [pieces] { *pieces = Pieces(); };
  const auto note = [pieces] {
    return Format("%zu distinct pieces of %.0f bytes on average; %s", pieces->count,
                  pieces->mean_bytes, PeerNote().c_str());
  };
  const double per_call = size >= 65536 ? 1 : static_cast<double>(65536 / size);
  const long calls = static_cast<long>(per_call);
  const std::string title = SizeName(size) + ", " + name + ", input " + place.name;

  Comparison &to16 = Compare("UTF-8 to UTF-16, " + title)
                         .Bytes(static_cast<double>(size))
                         .PerCall(per_call)
                         .Start(start)
                         .Finish(finish)
                         .Note(note)
                         .Library("VYUtf82Unicode", [pieces, calls] {
                           for (long c = 0; c < calls; ++c) {
                             int32_t length = 0;
                             VYWChar *units = VYUtf82Unicode(pieces->Utf8(pieces->Next()), &length);
                             Keep(units);
                             VYCallStdFree(units);
                           }
                         });
#if VY_BENCH_SIMDUTF
  to16.Baseline("simdutf", [pieces, calls] {
    for (long c = 0; c < calls; ++c) {
      const char *in = pieces->Utf8(pieces->Next());
      const size_t n = strlen(in);
      const size_t units = simdutf::utf16_length_from_utf8(in, n);
      auto *out = static_cast<char16_t *>(malloc((units + 1) * sizeof(char16_t)));
      const size_t made = simdutf::convert_utf8_to_utf16le(in, n, out);
      if (made != units) exit(1);
      out[made] = 0;
      Keep(out);
      free(out);
    }
  });
#endif
  to16.Baseline("ICU", [pieces, calls] {
    for (long c = 0; c < calls; ++c) {
      const char *in = pieces->Utf8(pieces->Next());
      UErrorCode error = U_ZERO_ERROR;
      int32_t length = 0;
      u_strFromUTF8WithSub(nullptr, 0, &length, in, -1, 0xFFFD, nullptr, &error);
      auto *units = static_cast<UChar *>(malloc((static_cast<size_t>(length) + 1) * sizeof(UChar)));
      error = U_ZERO_ERROR;
      u_strFromUTF8WithSub(units, length + 1, &length, in, -1, 0xFFFD, nullptr, &error);
      if (U_FAILURE(error)) exit(1);
      Keep(units);
      free(units);
    }
  });

  Comparison &to8 = Compare("UTF-16 to UTF-8, " + title)
                        .Bytes(static_cast<double>(size))
                        .PerCall(per_call)
                        .Start(start)
                        .Finish(finish)
                        .Note(note)
                        .Library("VYUnicode2Utf8", [pieces, calls] {
                          for (long c = 0; c < calls; ++c) {
                            char *bytes = VYUnicode2Utf8(pieces->Utf16(pieces->Next()));
                            Keep(bytes);
                            VYCallStdFree(bytes);
                          }
                        });
#if VY_BENCH_SIMDUTF
  to8.Baseline("simdutf", [pieces, calls] {
    for (long c = 0; c < calls; ++c) {
      const auto *in = reinterpret_cast<const char16_t *>(pieces->Utf16(pieces->Next()));
      const size_t n = Utf16Length(in);
      const size_t bytes = simdutf::utf8_length_from_utf16le(in, n);
      auto *out = static_cast<char *>(malloc(bytes + 1));
      const size_t made = simdutf::convert_utf16le_to_utf8(in, n, out);
      if (made != bytes) exit(1);
      out[made] = 0;
      Keep(out);
      free(out);
    }
  });
#endif
  to8.Baseline("ICU", [pieces, calls] {
    for (long c = 0; c < calls; ++c) {
      const auto *units = reinterpret_cast<const UChar *>(pieces->Utf16(pieces->Next()));
      UErrorCode error = U_ZERO_ERROR;
      int32_t length = 0;
      u_strToUTF8WithSub(nullptr, 0, &length, units, -1, 0xFFFD, nullptr, &error);
      auto *bytes = static_cast<char *>(malloc(static_cast<size_t>(length) + 1));
      error = U_ZERO_ERROR;
      u_strToUTF8WithSub(bytes, length + 1, &length, units, -1, 0xFFFD, nullptr, &error);
      if (U_FAILURE(error)) exit(1);
      Keep(bytes);
      free(bytes);
    }
  });
}

// The same pieces with 1 byte in 100 (at random places) replaced by an ill-formed one: a lone
// continuation byte, C0, F5..FF or a lead cut short.
void RegisterIllFormed(const char *name, Make make, size_t size) {
  auto whole = std::make_shared<Pieces>();
  auto broken = std::make_shared<Pieces>();
  const auto start = [whole, broken, make, size] {
    const std::string text = make();
    Cut(text, size, 0, whole.get());
    Cut(text, size, 0, broken.get());
    std::mt19937 rng(5);
    static const unsigned char kBad[] = {0x80, 0xBF, 0xC0, 0xF5, 0xFF, 0xE1};
    for (size_t k = 0; k < broken->count; ++k) {
      char *s = const_cast<char *>(broken->Utf8(k));
      for (size_t i = 0; i < broken->bytes[k] / 100; ++i) {
        const size_t at = std::uniform_int_distribution<size_t>(0, broken->bytes[k] - 1)(rng);
        s[at] = static_cast<char>(kBad[std::uniform_int_distribution<int>(0, 5)(rng)]);
      }
    }
  };
  const auto finish = [whole, broken] {
    *whole = Pieces();
    *broken = Pieces();
  };
  const auto run = [](Pieces *p) {
    int32_t length = 0;
    VYWChar *units = VYUtf82Unicode(p->Utf8(p->Next()), &length);
    Keep(units);
    VYCallStdFree(units);
  };
  Compare(
      Format("UTF-8 to UTF-16, %s, %s, 1%% of the bytes ill-formed", SizeName(size).c_str(), name))
      .Bytes(static_cast<double>(size))
      .Start(start)
      .Finish(finish)
      .Library("VYUtf82Unicode, 1% ill-formed", [broken, run] { run(broken.get()); })
      .Baseline("VYUtf82Unicode, the same text well-formed", [whole, run] { run(whole.get()); })
      .Baseline("ICU, 1% ill-formed", [broken] {
        const char *in = broken->Utf8(broken->Next());
        UErrorCode error = U_ZERO_ERROR;
        int32_t length = 0;
        u_strFromUTF8WithSub(nullptr, 0, &length, in, -1, 0xFFFD, nullptr, &error);
        auto *units =
            static_cast<UChar *>(malloc((static_cast<size_t>(length) + 1) * sizeof(UChar)));
        error = U_ZERO_ERROR;
        u_strFromUTF8WithSub(units, length + 1, &length, in, -1, 0xFFFD, nullptr, &error);
        if (U_FAILURE(error)) exit(1);
        Keep(units);
        free(units);
      });
}

constexpr size_t kCorpusBytes = 8u << 20;

// Where the system has no catalogs of a script (an image without translations), words of its
// letters drawn at random, and a line that says so.
std::string OrWords(std::string text, const char *script, uint32_t first, uint32_t last) {
  if (!text.empty()) return text;
  fprintf(stderr, "no message catalogs in %s script: random words of its letters instead\n",
          script);
  std::mt19937 rng(first);
  while (text.size() < kCorpusBytes) {
    const int length = std::uniform_int_distribution<int>(2, 10)(rng);
    for (int i = 0; i < length; ++i)
      Append(std::uniform_int_distribution<uint32_t>(first, last)(rng), &text);
    text += ' ';
  }
  return text;
}

std::string Ascii() {
  return OrWords(Catalogs({"fr", "de", "ru", "ja"}, false, kCorpusBytes), "ASCII", 'a', 'z');
}
std::string Latin() {
  return OrWords(Catalogs({"fr", "de"}, true, kCorpusBytes), "Latin", 0xC0, 0xFF);
}
std::string Cyrillic() {
  return OrWords(Catalogs({"ru", "uk"}, true, kCorpusBytes), "Cyrillic", 0x0430, 0x044F);
}
std::string Cjk() {
  return OrWords(Catalogs({"zh_CN", "ja"}, true, kCorpusBytes), "CJK", 0x4E00, 0x9FFF);
}
std::string Emoji() { return EmojiText(kCorpusBytes); }

}  // namespace
}  // namespace vybench

int main(int argc, char **argv) {
  const struct {
    const char *name;
    vybench::Make make;
  } texts[] = {{"ASCII", vybench::Ascii},
               {"Latin", vybench::Latin},
               {"Cyrillic", vybench::Cyrillic},
               {"CJK", vybench::Cjk},
               {"emoji", vybench::Emoji}};
  for (size_t size : vybench::kSizes) {
    for (const auto &text : texts) {
      for (const vybench::Placement &place : vybench::kPlacements)
        vybench::Register(text.name, text.make, size, place);
    }
  }
  for (size_t size : {size_t{64 * 1024}, size_t{4 * 1024 * 1024}}) {
    vybench::RegisterIllFormed("Latin", vybench::Latin, size);
    vybench::RegisterIllFormed("CJK", vybench::Cjk, size);
  }
  return vybench::Main(argc, argv);
}
