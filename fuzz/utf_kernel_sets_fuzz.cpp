// The UTF codec's vector kernels against its scalar reference on arbitrary input.
//
// Byte 0 places the texts: bits 0..5 give their offset from an aligned chunk of 64 bytes, bit
// 6 puts them against the end of a page instead, after which nothing can be read. Byte 1 sets
// a short room. The rest, up to its first 0 byte, is a UTF-8 text; read as 16-bit units up to
// the first 0 unit, a UTF-16 text. Every set of kernels that this processor runs, and where it
// is built the AVX-512 set on a model of its instructions, must give the reference's sizes,
// lengths and output to the unit, malformed input included; given less room than the output
// needs, it must report that and write nothing past the room; and it must read nothing
// outside the pages of the text.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "VY_Tool.h"
#include "base/utf8_check.h"
#include "base/utf_kernels.h"
#include "fuzz_support.h"
#if defined(VY_TEST_AVX512_MODEL)
#include "support/utf_avx512_model.h"
#endif

namespace {

using vy::base::UtfKernels;
using vy::base::UtfKernelSet;

constexpr size_t kGuard = 64;  // marker units behind the room

// Pages between two that cannot be read or written.
class Guarded {
 public:
  explicit Guarded(size_t bytes) {
#if defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_ = info.dwPageSize;
#else
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
    size_ = (bytes + 64 + page_ - 1) / page_ * page_;
#if defined(_WIN32)
    base_ = static_cast<char *>(
        VirtualAlloc(nullptr, size_ + 2 * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old;
    VirtualProtect(base_, page_, PAGE_NOACCESS, &old);
    VirtualProtect(base_ + page_ + size_, page_, PAGE_NOACCESS, &old);
#else
    void *area = mmap(nullptr, size_ + 2 * page_, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    FUZZ_CHECK(area != MAP_FAILED, "no pages");
    base_ = static_cast<char *>(area);
    mprotect(base_, page_, PROT_NONE);
    mprotect(base_ + page_ + size_, page_, PROT_NONE);
#endif
  }
  ~Guarded() {
#if defined(_WIN32)
    VirtualFree(base_, 0, MEM_RELEASE);
#else
    munmap(base_, size_ + 2 * page_);
#endif
  }
  Guarded(const Guarded &) = delete;
  Guarded &operator=(const Guarded &) = delete;

  // A copy of `bytes` at the end of the pages, or `offset` bytes after their start.
  void *Place(const void *bytes, size_t size, bool at_end, size_t offset) {
    char *at = at_end ? base_ + page_ + size_ - size : base_ + page_ + offset;
    memcpy(at, bytes, size);
    return at;
  }

 private:
  char *base_ = nullptr;
  size_t page_ = 0;
  size_t size_ = 0;
};

// What a set of kernels made of the UTF-8 text s (decoded into `room` units) and of the
// UTF-16 text w (encoded into `room16` bytes).
struct Made {
  size_t units = 0, length = 0, decoded = 0;
  bool well_formed = false;
  std::vector<VYWChar> out;
  size_t bytes = 0, length16 = 0, encoded = 0;
  std::vector<unsigned char> out8;
};

Made Run(const UtfKernels &k, const unsigned char *s, const VYWChar *w, size_t room, size_t room16,
         const char *name) {
  Made m;
  m.units = k.utf8_measure(s, &m.length, &m.well_formed);
  FUZZ_CHECK(!m.well_formed || vy::base::IsWellFormedUtf8(reinterpret_cast<const char *>(s)),
             "%s: the measure took an ill-formed text for well-formed", name);
  m.out.assign(room + kGuard, 0xA5A5);
  m.decoded = k.utf8_decode(s, m.length, m.out.data(), room);
  for (size_t i = room; i < m.out.size(); ++i) {
    FUZZ_CHECK(m.out[i] == 0xA5A5, "%s: decoding into %zu units wrote unit %zu", name, room, i);
  }
  m.out.resize(m.decoded == SIZE_MAX ? 0 : m.decoded);
  if (m.well_formed) {
    // What the measure proved is not checked again: the same units all the same.
    std::vector<VYWChar> proved(room + kGuard, 0xA5A5);
    const size_t decoded = k.utf8_decode_well_formed(s, m.length, proved.data(), room);
    for (size_t i = room; i < proved.size(); ++i) {
      FUZZ_CHECK(proved[i] == 0xA5A5, "%s: decoding a proved text into %zu units wrote unit %zu",
                 name, room, i);
    }
    proved.resize(decoded == SIZE_MAX ? 0 : decoded);
    FUZZ_CHECK(decoded == m.decoded && proved == m.out,
               "%s: decoding a proved text differs from decoding it checked", name);
  }
  m.bytes = k.utf16_measure(w, &m.length16);
  FUZZ_CHECK(k.utf16_length(w) == m.length16, "%s: two lengths of one UTF-16 text", name);
  m.out8.assign(room16 + kGuard, 0xA5);
  m.encoded = k.utf16_encode(w, m.length16, m.out8.data(), room16);
  for (size_t i = room16; i < m.out8.size(); ++i) {
    FUZZ_CHECK(m.out8[i] == 0xA5, "%s: encoding into %zu bytes wrote byte %zu", name, room16, i);
  }
  m.out8.resize(m.encoded == SIZE_MAX ? 0 : m.encoded);
  return m;
}

void Compare(const Made &got, const Made &want, const char *name, size_t room, size_t room16) {
  FUZZ_CHECK(got.length == want.length, "%s: UTF-8 length %zu, reference %zu", name, got.length,
             want.length);
  FUZZ_CHECK(got.units == want.units, "%s: %zu units, reference %zu", name, got.units, want.units);
  FUZZ_CHECK(got.decoded == want.decoded && got.out == want.out,
             "%s: decoding into %zu units differs from the reference", name, room);
  FUZZ_CHECK(got.length16 == want.length16, "%s: UTF-16 length %zu, reference %zu", name,
             got.length16, want.length16);
  FUZZ_CHECK(got.bytes == want.bytes, "%s: %zu bytes, reference %zu", name, got.bytes, want.bytes);
  FUZZ_CHECK(got.encoded == want.encoded && got.out8 == want.out8,
             "%s: encoding into %zu bytes differs from the reference", name, room16);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  const bool at_end = (data[0] & 0x40) != 0;
  const size_t offset = data[0] & 0x3F;
  const unsigned short_room = data[1];
  data += 2;
  size -= 2;
  const size_t length = strnlen(reinterpret_cast<const char *>(data), size);
  std::vector<VYWChar> units;
  for (size_t i = 0; i + 1 < size; i += 2) {
    VYWChar unit;
    memcpy(&unit, data + i, sizeof unit);
    if (unit == 0) break;
    units.push_back(unit);
  }
  units.push_back(0);

  Guarded text_pages(length + 1), unit_pages(units.size() * sizeof(VYWChar));
  std::vector<unsigned char> text(data, data + length);
  text.push_back(0);
  const auto *s = static_cast<const unsigned char *>(
      text_pages.Place(text.data(), text.size(), at_end, offset));
  const auto *w = static_cast<const VYWChar *>(
      unit_pages.Place(units.data(), units.size() * sizeof(VYWChar), at_end, offset & ~size_t{1}));

  // Exactly the room the output needs, and a share of it by byte 1.
  const UtfKernels &reference = vy::base::kReferenceUtfKernels;
  size_t length8, length16;
  bool well_formed;
  const size_t needed = reference.utf8_measure(s, &length8, &well_formed);
  const size_t needed16 = reference.utf16_measure(w, &length16);
  const size_t rooms[2][2] = {{needed, needed16},
                              {needed * short_room / 256, needed16 * short_room / 256}};
  for (const auto &room : rooms) {
    const Made want = Run(reference, s, w, room[0], room[1], "reference");
    FUZZ_CHECK(want.units == needed && (want.decoded == SIZE_MAX) == (room[0] < needed),
               "the reference decodes into %zu of %zu units", room[0], needed);
    for (int set = static_cast<int>(UtfKernelSet::kScalar) + 1; set < vy::base::kUtfKernelSetCount;
         ++set) {
      const UtfKernels *kernels = vy::base::X86UtfKernels(static_cast<UtfKernelSet>(set));
      if (kernels == nullptr) continue;
      const char *name = vy::base::kUtfKernelSetNames[set];
      Compare(Run(*kernels, s, w, room[0], room[1], name), want, name, room[0], room[1]);
    }
#if defined(VY_TEST_AVX512_MODEL)
    Compare(Run(vytest::Avx512ModelUtfKernels(), s, w, room[0], room[1], vytest::kAvx512ModelName),
            want, vytest::kAvx512ModelName, room[0], room[1]);
#endif
  }
  return 0;
}
