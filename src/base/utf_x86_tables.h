// utf_x86_tables.h -- the constant tables of the x86 UTF kernels: the byte window that masks a
// chunk to a range, the nibble tables of the UTF-8 check, and the shuffle steps of decoding and
// encoding, all built at compile time. Shared by the kernel sets' files (one copy in the
// program: inline variables).
#ifndef VY_BASE_UTF_X86_TABLES_H
#define VY_BASE_UTF_X86_TABLES_H

#include <stddef.h>
#include <stdint.h>

namespace vy {
namespace base {
namespace utf_x86 {

// 64 bytes of 0, 64 of 0xFF, 64 of 0: 64 bytes read from 64 - lo are 0xFF from position lo on;
// from 128 - hi, 0xFF below position hi.
alignas(64) inline constexpr uint8_t kByteWindow[192] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0};

// The UTF-8 check by nibbles (utf_x86_nibble_check.inc): the error classes that the high and the
// low nibble of a byte, and the high nibble of the byte after it, allow. An error remains where
// all three agree.
inline constexpr uint8_t kTooShort = 1 << 0;   // a lead not followed by a continuation byte
inline constexpr uint8_t kTooLong = 1 << 1;    // ASCII followed by a continuation byte
inline constexpr uint8_t kOverlong3 = 1 << 2;  // E0 80..9F
inline constexpr uint8_t kTooLarge = 1 << 3;   // F4 90..BF, F5..FF
inline constexpr uint8_t kSurrogate = 1 << 4;  // ED A0..BF
inline constexpr uint8_t kOverlong2 = 1 << 5;  // C0, C1
inline constexpr uint8_t kTooLarge1000 = 1 << 6;
inline constexpr uint8_t kOverlong4 = 1 << 6;  // F0 80..8F
inline constexpr uint8_t kTwoConts =
    1 << 7;  // two continuation bytes: right in third or fourth place
inline constexpr uint8_t kCarry = kTooShort | kTooLong | kTwoConts;

alignas(16) inline constexpr uint8_t kByte1High[16] = {
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,  // 0___
    kTwoConts,
    kTwoConts,
    kTwoConts,
    kTwoConts,                                            // 10__
    kTooShort | kOverlong2,                               // 1100
    kTooShort,                                            // 1101
    kTooShort | kOverlong3 | kSurrogate,                  // 1110
    kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};  // 1111
alignas(16) inline constexpr uint8_t kByte1Low[16] = {
    kCarry | kOverlong3 | kOverlong2 | kOverlong4,  // ____0000
    kCarry | kOverlong2,                            // ____0001
    kCarry,
    kCarry,
    kCarry | kTooLarge,                  // ____0100
    kCarry | kTooLarge | kTooLarge1000,  // ____0101 and above
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000 | kSurrogate,  // ____1101
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000};
alignas(16) inline constexpr uint8_t kByte2High[16] = {
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,                                                                    // 0___
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,  // 1000
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,                   // 1001
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,                   // 1010
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,                   // 1011
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort};  // 11__

// A vector ends inside a character when one of its last 3 bytes exceeds these.
alignas(32) inline constexpr uint8_t kIncompleteLimits[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xDF, 0xBF};

// Per high nibble, the bits of a byte that carry its character's value.
alignas(16) inline constexpr uint8_t kPayloadMask[16] = {
    0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x3F, 0x3F, 0x3F, 0x3F, 0x1F, 0x1F, 0x0F, 0x07};

// The low 16 bits of four 32-bit lanes.
alignas(16) inline constexpr uint8_t kPack32To16[16] = {
    0, 1, 4, 5, 8, 9, 12, 13, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};

// Decoding: the character ends among the first 12 bytes of a window pick a step. Steps 0..63
// take 6 characters of 1 or 2 bytes (a bit per character: 2 bytes), 64..144 take 4 characters
// of 1 to 3 bytes (a base-3 digit each), 145..208 take 3 characters of 1 to 4 bytes (2 bits
// each); the first that fits is taken.
inline constexpr unsigned kDecodeThrees = 64;
inline constexpr unsigned kDecodeFours = 64 + 81;
inline constexpr unsigned kDecodeSteps = 64 + 81 + 64;

struct DecodeTables {
  uint8_t step[4096][2];  // for the 12 bits of ends: the step, and the bytes it consumes
  // Per step, the payload bytes of each character, last first, into its lane (16 bits for
  // steps below kDecodeThrees, 32 bits above); 0x80 makes a 0.
  alignas(16) uint8_t shuffle[kDecodeSteps][16];
  // Steps of 4-byte characters: the 16-bit units of the 32-bit lanes that hold a unit or a
  // surrogate pair, in order, and their number.
  alignas(16) uint8_t compact[64][16];
  uint8_t compact_units[64];
};

constexpr DecodeTables MakeDecodeTables() {
  DecodeTables t{};
  for (unsigned id = 0; id < kDecodeSteps; ++id) {
    for (unsigned j = 0; j < 16; ++j) t.shuffle[id][j] = 0x80;
  }
  for (unsigned id = 0; id < 64; ++id) {
    unsigned at = 0;
    for (unsigned k = 0; k < 6; ++k) {
      const unsigned length = 1 + ((id >> k) & 1);
      t.shuffle[id][size_t{2} * k] = static_cast<uint8_t>(at + length - 1);
      if (length == 2) t.shuffle[id][2 * k + 1] = static_cast<uint8_t>(at);
      at += length;
    }
  }
  for (unsigned id = 0; id < 81; ++id) {
    unsigned at = 0, digits = id;
    for (unsigned k = 0; k < 4; ++k) {
      const unsigned length = 1 + digits % 3;
      digits /= 3;
      for (unsigned j = 0; j < length; ++j) {
        t.shuffle[kDecodeThrees + id][4 * k + j] = static_cast<uint8_t>(at + length - 1 - j);
      }
      at += length;
    }
  }
  for (unsigned id = 0; id < 64; ++id) {
    for (unsigned j = 0; j < 16; ++j) t.compact[id][j] = 0x80;
    unsigned at = 0, units = 0;
    for (unsigned k = 0; k < 3; ++k) {
      const unsigned length = 1 + ((id >> (2 * k)) & 3);
      for (unsigned j = 0; j < length; ++j) {
        t.shuffle[kDecodeFours + id][4 * k + j] = static_cast<uint8_t>(at + length - 1 - j);
      }
      at += length;
      for (unsigned half = 0; half < (length == 4 ? 2u : 1u); ++half) {
        t.compact[id][size_t{2} * units] = static_cast<uint8_t>(4 * k + 2 * half);
        t.compact[id][2 * units + 1] = static_cast<uint8_t>(4 * k + 2 * half + 1);
        ++units;
      }
    }
    t.compact_units[id] = static_cast<uint8_t>(units);
  }
  for (unsigned ends = 0; ends < 4096; ++ends) {
    unsigned length[12] = {}, count = 0, last = 0;
    for (unsigned i = 0; i < 12; ++i) {
      if ((ends >> i) & 1) {
        length[count++] = i + 1 - last;
        last = i + 1;
      }
    }
    unsigned id = kDecodeFours, take = 0;  // no characters: never so after the check
    bool fit = count >= 6;
    for (unsigned k = 0; fit && k < 6; ++k) fit = length[k] <= 2;
    if (fit) {
      id = 0;
      take = 6;
      for (unsigned k = 0; k < 6; ++k) id |= (length[k] - 1) << k;
    } else {
      fit = count >= 4;
      for (unsigned k = 0; fit && k < 4; ++k) fit = length[k] <= 3;
      if (fit) {
        id = 0;
        take = 4;
        for (unsigned k = 4; k-- > 0;) id = id * 3 + (length[k] - 1);
        id += kDecodeThrees;
      } else {
        fit = count >= 3;
        for (unsigned k = 0; fit && k < 3; ++k) fit = length[k] <= 4;
        if (fit) {
          id = kDecodeFours;
          take = 3;
          for (unsigned k = 0; k < 3; ++k) id += (length[k] - 1) << (2 * k);
        }
      }
    }
    unsigned consumed = 0;
    for (unsigned k = 0; k < take; ++k) consumed += length[k];
    t.step[ends][0] = static_cast<uint8_t>(id);
    t.step[ends][1] = static_cast<uint8_t>(consumed == 0 ? 12 : consumed);
  }
  return t;
}

inline constexpr DecodeTables kDecode = MakeDecodeTables();

// Decoding text of 1- and 2-byte characters: per mask of 8 bits, the 16-bit lanes whose bit is
// set, in order, to the front (0x80 makes a 0).
struct NarrowTables {
  alignas(16) uint8_t keep[256][16];
};

constexpr NarrowTables MakeNarrowTables() {
  NarrowTables t{};
  for (unsigned m = 0; m < 256; ++m) {
    unsigned at = 0;
    for (unsigned j = 0; j < 16; ++j) t.keep[m][j] = 0x80;
    for (unsigned k = 0; k < 8; ++k) {
      if (((m >> k) & 1) == 0) continue;
      t.keep[m][at++] = static_cast<uint8_t>(2 * k);
      t.keep[m][at++] = static_cast<uint8_t>(2 * k + 1);
    }
  }
  return t;
}

inline constexpr NarrowTables kNarrow = MakeNarrowTables();

// Encoding: 8 units below 0x800 (bit k of the index set when unit k is ASCII) from 16-bit
// lanes of lead | continuation << 8; and 4 units of 1 to 3 bytes (2 bits per unit: its bytes
// less one) from 32-bit lanes of their bytes in order.
struct EncodeTables {
  alignas(16) uint8_t pack2[256][16];
  uint8_t pack2_bytes[256];
  alignas(16) uint8_t groups[256][16];
  uint8_t group_bytes[256];
};

constexpr EncodeTables MakeEncodeTables() {
  EncodeTables t{};
  for (unsigned m = 0; m < 256; ++m) {
    unsigned at = 0;
    for (unsigned j = 0; j < 16; ++j) t.pack2[m][j] = t.groups[m][j] = 0x80;
    for (unsigned k = 0; k < 8; ++k) {
      t.pack2[m][at++] = static_cast<uint8_t>(2 * k);
      if (((m >> k) & 1) == 0) t.pack2[m][at++] = static_cast<uint8_t>(2 * k + 1);
    }
    t.pack2_bytes[m] = static_cast<uint8_t>(at);
    at = 0;
    for (unsigned k = 0; k < 4; ++k) {
      const unsigned code = (m >> (2 * k)) & 3;
      const unsigned bytes = code == 3 ? 3 : code + 1;  // 3: never made
      for (unsigned j = 0; j < bytes; ++j) t.groups[m][at++] = static_cast<uint8_t>(4 * k + j);
    }
    t.group_bytes[m] = static_cast<uint8_t>(at);
  }
  return t;
}

inline constexpr EncodeTables kEncode = MakeEncodeTables();

}  // namespace utf_x86
}  // namespace base
}  // namespace vy

#endif  // VY_BASE_UTF_X86_TABLES_H
