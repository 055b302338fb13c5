// Operation sequences on a concatenated stream over a few small files, decoded from the
// input, each step checked against the stream's model in absolute positions.
//
// Input: one byte for the segment count (0 to 4; with 0x80 set, faults are injected), one
// byte per segment for its size (0 to 31), then operations: an operation byte, and its
// argument (one signed byte, or eight bytes when the operation byte says so). Byte k of
// segment i is a function of the position that byte had at open, so bytes read from the wrong
// place show, also after a segment has been shortened.
//
// The model is support/stream_model.h's (the rules are stated there); after every step every
// field of the record matches it.
//
// With faults, the os table's fread delivers fewer bytes than asked, and then either
// reports the end of the file or a read error, and its seek refuses a seek from the start or
// the end, whenever the next bytes from the far end of the input say so. Each short fread is
// logged with where its file stood. The model follows the stream's rule: the segment is as
// long as the offset its file stood at plus what it delivered, after a read error every later
// segment is empty, and the step is then taken over the new sizes (a seek into a segment
// shortened before reads its way there from its start, and only such a seek reads, so its
// walk may meet a fault too). A seek that meets a refusal must fail and change nothing.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "VY_Tool.h"
#include "fuzz_support.h"
#include "support/os_override.h"
#include "support/stream_model.h"
#include "support/test_support.h"

namespace {

// The fault tape: bytes taken from the end of the input towards the operations.
struct Faults {
  bool on = false;
  bool seeks = false;  // refusals only during seeks from the start or the end
  const uint8_t *tape = nullptr;
  const uint8_t *stop = nullptr;
  bool hit = false;  // a seek was refused during the current step (it read nothing then)
  bool Next() {
    if (!on || tape <= stop) return false;
    const uint8_t b = *--tape;
    return (b & 0x7) == 0;
  }
  uint8_t Amount() { return tape > stop ? *--tape : 0; }
};
Faults g_faults;
// The table with the faulty services, for the whole run.
vytest::OsOverride *g_os = nullptr;
vytest::TempDir *g_dir = nullptr;  // the segment files; removed at exit

// A short fread: the file that gave it, where that file stood, what it delivered, and
// whether it reported a read error.
struct Short {
  int32_t segment;
  int64_t from;
  int64_t delivered;
  bool error;
};
std::vector<Short> g_shorts;
std::vector<FILE *> g_failed;  // files whose error indicator is set
std::vector<FILE *> g_files;   // the stream's segment files, in order

int32_t SegmentOf(FILE *file) {
  const auto found = std::find(g_files.begin(), g_files.end(), file);
  return found == g_files.end() ? -1 : static_cast<int32_t>(found - g_files.begin());
}

size_t g_freads = 0;  // during the current step

size_t FlakyRead(void *dest, size_t size, size_t count, FILE *file) {
  ++g_freads;
  if (count > 0 && size == 1 && g_faults.Next()) {
    const uint8_t amount = g_faults.Amount();
    const int64_t from = g_os->saved().tell64(file);
    const size_t delivered = g_os->saved().fread(dest, 1, (amount & 0x7F) % count, file);
    const bool error = (amount & 0x80) != 0;
    if (error) g_failed.push_back(file);
    g_shorts.push_back({SegmentOf(file), from, static_cast<int64_t>(delivered), error});
    return delivered;
  }
  return g_os->saved().fread(dest, size, count, file);
}

int FlakyError(FILE *file) {
  return std::find(g_failed.begin(), g_failed.end(), file) != g_failed.end() ||
         g_os->saved().ferror(file) != 0;
}

void ClearingRewind(FILE *file) {
  g_failed.erase(std::remove(g_failed.begin(), g_failed.end(), file), g_failed.end());
  g_os->saved().rewind(file);
}

int FlakySeek(FILE *file, int64_t offset, int origin) {
  if (g_faults.seeks && origin != SEEK_CUR && g_faults.Next()) {
    g_faults.hit = true;
    return -1;
  }
  return g_os->saved().seek64(file, offset, origin);
}

uint8_t ByteAt(int64_t position) { return static_cast<uint8_t>((position * 37 + 11) % 251); }

// The stream's model (support/stream_model.h), with what the faults do to it: the segments'
// bytes by the position each had at open, and the segments that short reads shortened, into
// which a seek reads its way.
struct Model : vytest::StreamModel {
  using StreamModel::StreamModel;
  std::vector<int64_t> origins;  // each segment's position at open: its bytes' key
  std::vector<bool> by_reading;  // shortened: seeks into it read their way there

  uint8_t ByteOf(int64_t at) const {
    int32_t segment = 0;
    while (ends()[static_cast<size_t>(segment)] <= at) ++segment;
    const size_t i = static_cast<size_t>(segment);
    return ByteAt(origins[i] + at - starts()[i]);
  }
  // Puts the stream at x in `segment`; one shortened before is walked from its start, over
  // the sizes its walk leaves (the faults logged during the step).
  void Enter(int64_t x, int32_t segment, size_t step) {
    const int64_t start = starts()[static_cast<size_t>(segment)];
    const bool reads = by_reading[static_cast<size_t>(segment)] && x > start;
    FUZZ_CHECK(g_faults.hit || reads == (g_freads > 0), "step %zu: a seek to %lld in segment %d %s",
               step, static_cast<long long>(x), segment, reads ? "did not read" : "read");
    if (!by_reading[static_cast<size_t>(segment)]) {
      Put(x, segment);
      return;
    }
    Put(start, segment);
    Apply(step);
    if (x > start) Move(static_cast<uint32_t>(x - start));
  }
  int32_t FromStart(int64_t x, size_t step) {
    if (x == 0) {
      Rewind();
      return 0;
    }
    if (x < 0 || x > total()) return -1;
    Enter(x, StartTarget(x), step);
    return 0;
  }
  int32_t FromEnd(int64_t x, size_t step) {
    if (count() == 0 || x < 1 || x > total()) return -1;
    Enter(total() - x, EndTarget(x), step);
    return 0;
  }
  int32_t Seek(int64_t x, int32_t origin, size_t step) {
    if (origin == 0) return FromStart(x, step);
    if (origin == 2) return FromEnd(x, step);
    Apply(step);
    Move(static_cast<uint32_t>(static_cast<uint64_t>(x)));
    return 0;
  }
  // The short freads of this step, in order: each sets its segment's size, an error empties
  // every later segment.
  void Apply(size_t step) {
    for (const Short &cut : g_shorts) {
      FUZZ_CHECK(cut.segment >= 0, "step %zu: a short read from no segment's file", step);
      const size_t i = static_cast<size_t>(cut.segment);
      const int64_t size = cut.from + cut.delivered;
      FUZZ_CHECK(cut.from >= 0 && size < sizes()[i],
                 "step %zu: segment %zu read at %lld, %lld bytes, size %lld", step, i,
                 static_cast<long long>(cut.from), static_cast<long long>(cut.delivered),
                 static_cast<long long>(sizes()[i]));
      Resize(i, size);
      by_reading[i] = true;
      if (cut.error) {
        for (size_t k = i + 1; k < sizes().size(); ++k) Resize(k, 0);
      }
    }
    g_shorts.clear();
  }
};

void Compare(const VYFileStream *stream, const Model &model, size_t step) {
  const std::string differences = model.Differences(stream);
  FUZZ_CHECK(differences.empty(), "step %zu:%s (model: %s)", step, differences.c_str(),
             model.Describe().c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  g_os = new vytest::OsOverride;
  (*g_os)->fread = FlakyRead;
  (*g_os)->seek64 = FlakySeek;
  (*g_os)->ferror = FlakyError;
  (*g_os)->rewind = ClearingRewind;
  g_dir = new vytest::TempDir;
  atexit([] { delete g_dir; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  size_t at = 0;
  g_faults = Faults();
  g_shorts.clear();
  g_failed.clear();
  const int32_t segments = (data[at] & 0x7F) % 5;
  const bool faults = (data[at++] & 0x80) != 0;
  std::vector<int64_t> sizes;
  std::vector<std::string> paths;
  int64_t total = 0;
  for (int32_t i = 0; i < segments; ++i) {
    const int64_t length = at < size ? data[at++] % 32 : 0;
    std::string bytes;
    for (int64_t k = 0; k < length; ++k) bytes.push_back(static_cast<char>(ByteAt(total + k)));
    paths.push_back(g_dir->Join("s" + std::to_string(i)));
    FILE *file = fopen(paths.back().c_str(), "wb");
    FUZZ_CHECK(file != nullptr, "cannot write a segment file");
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    sizes.push_back(length);
    total += length;
  }
  Model model(sizes);
  model.origins = model.starts();
  model.by_reading.assign(sizes.size(), false);
  std::vector<const char *> list;
  for (const std::string &path : paths) list.push_back(path.c_str());
  VYFileStream *stream = VYFileStreamOpen(list.data(), segments, "rb");
  FUZZ_CHECK(stream != nullptr, "open of %d segments failed", segments);
  g_files.assign(stream->segmentFiles, stream->segmentFiles + segments);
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
    g_freads = 0;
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
        const size_t room = static_cast<size_t>(model.total() - from) + 16;
        std::vector<uint8_t> buffer(room, 0xEE);
        const uint32_t got = (op & 0x0F) == 0
                                 ? VYFileStreamRead(buffer.data(), element, count, stream)
                                 : VYFileStreamLockRead(buffer.data(), element, count, stream);
        model.Apply(step);
        const uint32_t expected = model.Move(element * count);
        FUZZ_CHECK(got == expected, "step %zu: read %u x %u gave %u, model %u", step, element,
                   count, got, expected);
        for (uint32_t k = 0; k < got; ++k) {
          FUZZ_CHECK(buffer[k] == model.ByteOf(from + k), "step %zu: byte %u read", step, k);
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
        int32_t expected = model.Seek(arg, origin, step);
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
          expected = model.Seek(arg, origin, step);
        } else {
          expected = arg > model.total() ? -1 : model.FromStart(arg + model.locked_position, step);
        }
        if (g_faults.hit) expected = -1, model = before;
        FUZZ_CHECK(result == expected, "step %zu: lock seek %lld from %d gave %d, model %d", step,
                   static_cast<long long>(arg), origin, result, expected);
        break;
      }
      case 6:
        VYFileStreamLockStartOffset(stream);
        model.Lock();
        break;
      case 7:
        VYFileStreamUnlockStartOffset(stream);
        model.Unlock();
        break;
      default:
        VYFileStreamRewind(stream);
        model.Rewind();
        break;
    }
    FUZZ_CHECK(g_shorts.empty(), "step %zu: a short read the model did not expect", step);
    Compare(stream, model, step);
  }
  g_faults.on = false;
  VYFileStreamClose(stream);
  return 0;
}
