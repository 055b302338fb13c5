// Operation sequences on a concatenated stream over a few small files, decoded from the
// input, each step checked against a model kept here in absolute positions.
//
// Input: one byte for the segment count (0 to 4; with 0x80 set, faults are injected), one
// byte per segment for its size (0 to
// 31), then operations: an operation byte, and its argument (one signed byte, or eight bytes
// when the operation byte says so). Every byte of the files is a function of its absolute
// position, so bytes read from the wrong place show.
//
// The model: the stream's bytes are the files' bytes in order. A read or forward move of d
// bytes from position p covers min(d, total - p) bytes; when it covers all d it ends in the
// first segment, from the current one on, that ends at or after p + d, otherwise on the last
// segment; nothing moves at the end (the last segment at its size) or for d = 0. From the
// start, X = 0 rewinds, 0 < X <= total ends in the first segment that ends at or after X,
// anything else fails. From the end, 1 <= X <= total ends at total - X inside the segment that
// holds that byte, anything else fails. The lock seek from the start adds the locked
// position. After every step every field of the record matches the model.
//
// With faults, the platform table's fread delivers fewer bytes than asked, and its seek
// refuses a seek from the start or the end, whenever the next byte from the far end of the
// input says so. A seek that meets a refusal must fail and change nothing; after a short read
// the record must still be consistent (the model then takes its place from the record), every
// byte counted must be the stream's byte at that position, and the position must move by the
// count. So every later read checks that the files still stand where the record says.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "VY_Tool.h"
#include "fuzz_support.h"
#include "support/os_override.h"

namespace fs = std::filesystem;

namespace {

fs::path g_dir;

// The fault tape: bytes taken from the end of the input towards the operations.
struct Faults {
  bool on = false;
  bool seeks = false;  // refusals only during seeks from the start or the end
  const uint8_t *tape = nullptr;
  const uint8_t *stop = nullptr;
  bool hit = false;  // a fault was injected during the current step
  bool Next() {
    if (!on || tape <= stop) return false;
    const uint8_t b = *--tape;
    return (b & 0x7) == 0;
  }
  uint8_t Amount() { return tape > stop ? *--tape : 0; }
};
Faults g_faults;
// The table with the two faulty services, for the whole run.
vytest::OsOverride *g_os = nullptr;

size_t FlakyRead(void *dest, size_t size, size_t count, FILE *file) {
  if (count > 0 && size == 1 && g_faults.Next()) {
    g_faults.hit = true;
    return g_os->saved().fread(dest, 1, g_faults.Amount() % count, file);
  }
  return g_os->saved().fread(dest, size, count, file);
}

int FlakySeek(FILE *file, int64_t offset, int origin) {
  if (g_faults.seeks && origin != SEEK_CUR && g_faults.Next()) {
    g_faults.hit = true;
    return -1;
  }
  return g_os->saved().seek64(file, offset, origin);
}

uint8_t ByteAt(int64_t position) { return static_cast<uint8_t>((position * 37 + 11) % 251); }

struct Model {
  std::vector<int64_t> sizes, starts, ends;
  int64_t total = 0;
  int32_t index = 0;
  int64_t offset = 0, position = 0;
  int64_t locked = 0;
  int32_t locked_index = 0;
  int64_t locked_offset = 0;

  int32_t count() const { return static_cast<int32_t>(sizes.size()); }
  bool AtEnd() const { return count() == 0 || (index == count() - 1 && offset == sizes.back()); }
  void Put(int64_t target, int32_t segment) {
    index = segment;
    offset = target - starts[static_cast<size_t>(segment)];
    position = target;
  }
  uint32_t Move(uint32_t distance) {
    if (AtEnd() || distance == 0) return 0;
    const int64_t moved = std::min<int64_t>(distance, total - position);
    const int64_t target = position + moved;
    int32_t segment = count() - 1;
    if (moved == distance) {
      segment = index;
      while (ends[static_cast<size_t>(segment)] < target) ++segment;
    }
    Put(target, segment);
    return static_cast<uint32_t>(moved);
  }
  int32_t FromStart(int64_t x) {
    if (x == 0) {
      index = 0, offset = 0, position = 0;
      return 0;
    }
    if (x < 0 || x > total) return -1;
    int32_t segment = 0;
    while (ends[static_cast<size_t>(segment)] < x) ++segment;
    Put(x, segment);
    return 0;
  }
  int32_t FromEnd(int64_t x) {
    if (count() == 0 || x < 1 || x > total) return -1;
    const int64_t target = total - x;
    int32_t segment = 0;
    while (!(starts[static_cast<size_t>(segment)] <= target &&
             target < ends[static_cast<size_t>(segment)]))
      ++segment;
    Put(target, segment);
    return 0;
  }
  int32_t Seek(int64_t x, int32_t origin) {
    if (origin == 0) return FromStart(x);
    if (origin == 2) return FromEnd(x);
    Move(static_cast<uint32_t>(static_cast<uint64_t>(x)));
    return 0;
  }
};

void Compare(const VYFileStream *stream, const Model &model, size_t step) {
  FUZZ_CHECK(stream->segmentCount == model.count(), "step %zu: segment count", step);
  FUZZ_CHECK(stream->totalSize == model.total, "step %zu: total", step);
  for (int32_t i = 0; i < model.count(); ++i) {
    FUZZ_CHECK(stream->segmentSizes[i] == model.sizes[static_cast<size_t>(i)], "step %zu: size %d",
               step, i);
  }
  FUZZ_CHECK(stream->position == model.position && stream->segmentIndex == model.index &&
                 stream->segmentOffset == model.offset,
             "step %zu: stream at %lld (segment %d, offset %lld), model at %lld (%d, %lld)", step,
             static_cast<long long>(stream->position), stream->segmentIndex,
             static_cast<long long>(stream->segmentOffset), static_cast<long long>(model.position),
             model.index, static_cast<long long>(model.offset));
  FUZZ_CHECK(stream->lockedPosition == model.locked &&
                 stream->lockedSegmentIndex == model.locked_index &&
                 stream->lockedSegmentOffset == model.locked_offset,
             "step %zu: lock", step);
  FUZZ_CHECK(stream->readSlack == 0, "step %zu: read slack", step);
  FUZZ_CHECK(VYFileStreamTell(stream) == model.position, "step %zu: tell", step);
  FUZZ_CHECK(VYFileStreamEOF(stream) == (model.AtEnd() ? 1 : 0), "step %zu: end test", step);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  g_os = new vytest::OsOverride;
  (*g_os)->fread = FlakyRead;
  (*g_os)->seek64 = FlakySeek;
  g_dir = fs::temp_directory_path() / ("vyfuzz-stream-" + std::to_string(getpid()));
  fs::remove_all(g_dir);
  fs::create_directories(g_dir);
  atexit([] {
    std::error_code error;
    fs::remove_all(g_dir, error);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  size_t at = 0;
  g_faults = Faults();
  const int32_t segments = (data[at] & 0x7F) % 5;
  const bool faults = (data[at++] & 0x80) != 0;
  Model model;
  std::vector<std::string> paths;
  for (int32_t i = 0; i < segments; ++i) {
    const int64_t length = at < size ? data[at++] % 32 : 0;
    std::string bytes;
    for (int64_t k = 0; k < length; ++k)
      bytes.push_back(static_cast<char>(ByteAt(model.total + k)));
    paths.push_back((g_dir / ("s" + std::to_string(i))).string());
    FILE *file = fopen(paths.back().c_str(), "wb");
    FUZZ_CHECK(file != nullptr, "cannot write a segment file");
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    model.starts.push_back(model.total);
    model.sizes.push_back(length);
    model.total += length;
    model.ends.push_back(model.total);
  }
  std::vector<const char *> list;
  for (const std::string &path : paths) list.push_back(path.c_str());
  VYFileStream *stream = VYFileStreamOpen(list.data(), segments, "rb");
  FUZZ_CHECK(stream != nullptr, "open of %d segments failed", segments);
  Compare(stream, model, 0);
  if (faults) {
    g_faults.on = true;
    g_faults.tape = data + size;
    g_faults.stop = data + at;
  }

  for (size_t step = 1; data + at < (faults ? g_faults.tape : data + size) && step < 200; ++step) {
    const uint8_t op = data[at++];
    g_faults.stop = data + at;
    g_faults.hit = false;
    const Model before = model;
    int64_t arg = 0;
    if (op & 0x80) {
      uint64_t wide = 0;
      for (int k = 0; k < 8; ++k) wide = (wide << 8) | (at < size ? data[at++] : 0);
      memcpy(&arg, &wide, sizeof arg);
    } else {
      arg = at < size ? static_cast<int8_t>(data[at++]) : 0;
    }
    switch (op & 0x0F) {
      case 0:
      case 1: {  // read (0) or lock read (1): element size and count from the argument
        const uint64_t bits = static_cast<uint64_t>(arg);
        const uint32_t element =
            (op & 0x80) ? static_cast<uint32_t>(bits >> 32) : 1 + (op >> 4) % 4;
        const uint32_t count = static_cast<uint32_t>(bits & ((op & 0x80) ? 0xFFFFFFFFu : 0x3Fu));
        const int64_t from = model.position;
        const size_t room = static_cast<size_t>(model.total - from) + 16;
        std::vector<uint8_t> buffer(room, 0xEE);
        const uint32_t got = (op & 0x0F) == 0
                                 ? VYFileStreamRead(buffer.data(), element, count, stream)
                                 : VYFileStreamLockRead(buffer.data(), element, count, stream);
        const uint32_t expected = model.Move(element * count);
        if (g_faults.hit) {  // short: the record tells where the stream now stands
          FUZZ_CHECK(got <= expected, "step %zu: a short read gave more", step);
          FUZZ_CHECK(stream->position == from + got, "step %zu: position after a short read", step);
          FUZZ_CHECK(
              stream->segmentIndex >= 0 && stream->segmentIndex < model.count() &&
                  stream->segmentOffset >= 0 &&
                  stream->segmentOffset <= model.sizes[static_cast<size_t>(stream->segmentIndex)] &&
                  model.starts[static_cast<size_t>(stream->segmentIndex)] + stream->segmentOffset ==
                      stream->position,
              "step %zu: inconsistent record after a short read", step);
          model.index = stream->segmentIndex;
          model.offset = stream->segmentOffset;
          model.position = stream->position;
        } else {
          FUZZ_CHECK(got == expected, "step %zu: read %u x %u gave %u, model %u", step, element,
                     count, got, expected);
        }
        for (uint32_t k = 0; k < got; ++k) {
          FUZZ_CHECK(buffer[k] == ByteAt(from + k), "step %zu: byte %u read", step, k);
        }
        for (size_t k = got; k < buffer.size(); ++k) {
          FUZZ_CHECK(buffer[k] == 0xEE, "step %zu: written past the count", step);
        }
        break;
      }
      case 2:
      case 3:
      case 4: {  // seek from the start, the end, forward
        const int32_t origin = (op & 0x0F) == 2 ? 0 : (op & 0x0F) == 3 ? 2 : 1 + 2 * (op >> 4);
        g_faults.seeks = origin == 0 || origin == 2;
        const int32_t result = VYFileStreamSeek(stream, arg, origin);
        g_faults.seeks = false;
        int32_t expected = model.Seek(arg, origin);
        if (g_faults.hit) expected = -1, model = before;  // refused: nothing changes
        FUZZ_CHECK(result == expected, "step %zu: seek %lld from %d gave %d, model %d", step,
                   static_cast<long long>(arg), origin, result, expected);
        break;
      }
      case 5: {  // the lock seek
        const int32_t origin = (op >> 4) % 3;
        g_faults.seeks = origin != 1;
        const int32_t result = VYFileStreamLockSeek(stream, arg, origin);
        g_faults.seeks = false;
        int32_t expected;
        if (origin != 0) {
          expected = model.Seek(arg, origin);
        } else {
          expected = arg > model.total ? -1 : model.FromStart(arg + model.locked);
        }
        if (g_faults.hit) expected = -1, model = before;
        FUZZ_CHECK(result == expected, "step %zu: lock seek %lld from %d gave %d, model %d", step,
                   static_cast<long long>(arg), origin, result, expected);
        break;
      }
      case 6:
        VYFileStreamLockStartOffset(stream);
        model.locked = model.position, model.locked_index = model.index;
        model.locked_offset = model.offset;
        break;
      case 7:
        VYFileStreamUnlockStartOffset(stream);
        model.locked = 0, model.locked_index = 0, model.locked_offset = 0;
        break;
      default:
        VYFileStreamRewind(stream);
        model.index = 0, model.offset = 0, model.position = 0;
        break;
    }
    Compare(stream, model, step);
  }
  g_faults.on = false;
  VYFileStreamClose(stream);
  return 0;
}
