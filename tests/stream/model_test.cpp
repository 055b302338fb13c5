// Random file sets and random sequences of every stream operation, each step checked against
// the model of support/stream_model.h (where each operation leaves the stream, in absolute
// positions) and the concatenated bytes. VY_TEST_SEED replays a run.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "stream/stream_fixture.h"
#include "support/seed.h"
#include "support/stream_model.h"

namespace {

using vytest::SegmentFiles;
using vytest::StreamGuard;
using vytest::StreamModel;

// Added to a small number, this gives an offset whose low 32 bits alone would look like a valid
// place, so cutting an offset to 32 bits shows up as a wrong position.
const int64_t k4G = int64_t{1} << 32;

// Draws the file sets and the arguments of each step from one engine, so the seed fixes the whole
// run. The order of the draws is part of that: adding, removing or reordering one changes
// everything after it for the same seed. The standard does not fix how uniform_int_distribution
// maps its input, so a seed replays reliably only with the same standard library.
class Generator {
 public:
  explicit Generator(uint32_t seed) : random_(seed) {}

  // Needs low <= high, which the distribution requires; callers with a possibly empty range must
  // check first.
  int64_t Between(int64_t low, int64_t high) {  // inclusive
    return std::uniform_int_distribution<int64_t>(low, high)(random_);
  }
  bool Chance(int percent) { return Between(1, 100) <= percent; }

  // 0 to 8 files, many of them empty, no two non-empty ones alike.
  std::vector<std::string> Files() {
    const int count = Chance(8) ? 0 : static_cast<int>(Between(1, 8));
    std::vector<std::string> files;
    std::set<std::string> seen;
    // Counts accepted files only, so a rejected duplicate is drawn again and the set still reaches
    // its size.
    while (static_cast<int>(files.size()) < count) {
      std::string content;
      if (!Chance(40)) {
        content.resize(static_cast<size_t>(Between(1, 24)));
        for (char &byte : content) byte = static_cast<char>(Between(0, 255));
        // With equal contents, a read from the wrong file could pass unnoticed. Empty files skip
        // this test and may repeat.
        if (!seen.insert(content).second) continue;
      }
      files.push_back(content);
    }
    return files;
  }

  // Offsets that reach every rule: 0, negative, the boundaries, past the end, large ones and
  // ones whose low 32 bits are small.
  int64_t Offset(const StreamModel &model) {
    const int64_t total = model.total();
    switch (Between(0, 13)) {
      case 0:
        return 0;
      case 1:
        return total;
      case 2:
        return total + Between(1, 40);
      case 3:
        return -Between(1, 40);
      case 4:
      case 5:
        return Between(0, total);
      case 6: {
        // Without files the range below would be 0 to -1, which Between does not accept.
        if (model.count() == 0) return 1;
        const int64_t start = model.starts()[static_cast<size_t>(Between(0, model.count() - 1))];
        // One byte before, at or after a segment's first byte; for a segment starting at 0 this
        // includes -1.
        return start + Between(-1, 1);
      }
      case 7:
        return k4G + Between(0, total + 1);
      case 8:
        // At most 2^20 * 2^32 + 3, just above 2^52, so the product cannot overflow.
        return k4G * Between(1, 1 << 20) + Between(0, 3);
      case 9:
        // Negative, yet its low 32 bits are a place from 0 to total.
        return -k4G + Between(0, total);
      case 10:
        // The extremes, where adding a position to the offset could overflow.
        return Chance(50) ? INT64_MAX : INT64_MIN;
      case 11:
        // The largest unsigned and signed 32-bit values; the first becomes -1 if narrowed to
        // int32_t.
        return Chance(50) ? int64_t{0xFFFFFFFF} : int64_t{0x7FFFFFFF};
      case 12:
        // Measured from the locked position, these offsets land between 0 and total.
        return Between(-model.locked_position, total - model.locked_position);
      default:
        return Between(1, 3);
    }
  }

  int32_t Origin() {
    switch (Between(0, 9)) {
      case 0:
      case 1:
      case 2:
        return 0;
      case 3:
      case 4:
      case 5:
        return 2;
      case 6:
      case 7:
        return 1;
      default: {
        // Starts at a rejected value so that the loop draws at least once. Only 0 and 2 are drawn
        // again; a 1 may still come out.
        int32_t origin = 2;
        while (origin == 0 || origin == 2) {
          origin = static_cast<int32_t>(Between(INT32_MIN, INT32_MAX));
        }
        return origin;
      }
    }
  }

  // Element size and count; the product (modulo 2^32) stays small enough for a buffer.
  void Request(int64_t total, uint32_t *size, uint32_t *count) {
    // May exceed the whole stream by up to 6 bytes, so that reads also run into the end.
    const auto upto = static_cast<uint32_t>(Between(0, total + 6));
    switch (Between(0, 9)) {
      case 0:
        *size = upto, *count = 1;
        return;
      case 1:
        *size = 0, *count = upto;
        return;
      case 2:
        *size = upto, *count = 0;
        return;
      // Always a little more than upto: 9 gives 5 elements of 2, or 10 bytes. The stream can
      // therefore end in the middle of an element.
      case 3:
        *size = 2, *count = upto / 2 + 1;
        return;
      case 4:
        *size = 3, *count = upto / 3 + 1;
        return;
      case 5:
        *size = 1u << 16, *count = (1u << 16) + (Chance(50) ? 1 : 0);
        return;  // 2^16 or 0
      case 6:
        *size = 0xFFFFFFFFu, *count = 0xFFFFFFFFu;
        return;  // wraps to 1
      default:
        *size = 1, *count = upto;
        return;
    }
  }

 private:
  std::mt19937_64 random_;
};

// Every field of the record against the model, and the files fixed at open and where they
// stand: the current one at the offset, and after a rewind every one at 0.
::testing::AssertionResult RecordMatches(const VYFileStream *stream, const StreamModel &model,
                                         const std::vector<FILE *> &files) {
  std::ostringstream why;
  why << model.Differences(stream);
  // Bounded by both counts, so a wrong segmentCount in the record cannot lead past the end of
  // either array.
  for (int32_t i = 0; i < model.count() && i < stream->segmentCount; ++i) {
    if (stream->segmentFiles[i] != files[static_cast<size_t>(i)])
      why << " segmentFiles[" << i << "]";
  }
  for (int32_t i = 0; i < model.count() && i < stream->segmentCount; ++i) {
    // ftell only asks for the place, so the check does not disturb the stream under test.
    const long at = ftell(stream->segmentFiles[i]);
    if (i == model.index && at != model.offset) why << " current file at " << at;
    // The other files are held to 0 only while the model counts as rewound; otherwise their places
    // are left unchecked.
    if (i != model.index && model.rewound && at != 0) why << " file " << i << " at " << at;
  }
  if (why.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "record differs:" << why.str() << " (model: " << model.Describe() << ")";
}

std::string Describe(const std::vector<std::string> &files) {
  std::ostringstream out;
  out << "sizes {";
  for (size_t i = 0; i < files.size(); ++i) out << (i ? ", " : "") << files[i].size();
  out << "}";
  return out.str();
}

TEST(StreamModel, RandomOperationsFollowTheModel) {
  const uint32_t seed = vytest::Seed();
  SCOPED_TRACE(vytest::SeedNote(seed));
  Generator generate(seed);
  const int kSets = 120;
  const int kSteps = 80;
  for (int set = 0; set < kSets; ++set) {
    const std::vector<std::string> contents = generate.Files();
    SegmentFiles segments(contents);
    StreamGuard guard(segments.Open());
    VYFileStream *stream = guard.get();
    ASSERT_NE(nullptr, stream) << "set " << set << ": " << Describe(contents);
    // Copied right after open, so that each later check can tell whether a handle in the record
    // was replaced.
    std::vector<FILE *> files(stream->segmentFiles, stream->segmentFiles + stream->segmentCount);
    std::vector<int64_t> sizes;
    std::string all;  // the stream's bytes
    for (const std::string &content : contents) {
      sizes.push_back(static_cast<int64_t>(content.size()));
      all += content;
    }
    StreamModel model(sizes);
    std::ostringstream log;  // the steps so far, shown on failure
    log << "set " << set << ", " << Describe(contents) << ":";
    ASSERT_TRUE(RecordMatches(stream, model, files)) << log.str() << " after open";

    for (int step = 0; step < kSteps; ++step) {
      // Out of 100 steps, on average 30 read, 50 seek, 6 rewind, 9 lock and 5 unlock.
      const int64_t kind = generate.Between(0, 99);
      int64_t expected = 0, actual = 0;
      std::string want, got;
      bool spill = false;
      if (kind < 30) {  // read, under either name
        uint32_t size = 0, count = 0;
        generate.Request(model.total(), &size, &count);
        const bool locked_name = kind < 6;
        // Multiplied in 64 bits, then cut to 32, which gives the byte count the buffer must have
        // room for.
        const uint32_t request = static_cast<uint32_t>(uint64_t{size} * count);
        log << (locked_name ? " LockRead(" : " Read(") << size << "x" << count << ")";
        // The 8 extra bytes show writes past the request, and keep the buffer non-empty when the
        // request is 0.
        std::string buffer(static_cast<size_t>(request) + 8, '\xA5');
        const uint32_t n = locked_name ? VYFileStreamLockRead(&buffer[0], size, count, stream)
                                       : VYFileStreamRead(&buffer[0], size, count, stream);
        // Must be taken before model.Read moves the position; it is where the expected bytes
        // begin.
        const int64_t from = model.position;
        expected = model.Read(size, count);
        want = all.substr(static_cast<size_t>(from), static_cast<size_t>(expected));
        actual = n;
        if (n <= request) {
          got = buffer.substr(0, n);
          // With a request of 10 and a result of 7, bytes 7 to 17 must still hold the fill. File
          // bytes equal to the fill do no harm, as the search starts after the result.
          spill = buffer.find_first_not_of('\xA5', n) != std::string::npos;
        }
      } else if (kind < 80) {  // seek, under either name
        const bool locked_name = kind < 50;
        const int64_t offset = generate.Offset(model);
        const int32_t origin = generate.Origin();
        log << (locked_name ? " LockSeek(" : " Seek(") << offset << ", " << origin << ")";
        actual = locked_name ? VYFileStreamLockSeek(stream, offset, origin)
                             : VYFileStreamSeek(stream, offset, origin);
        expected = locked_name ? model.LockSeek(offset, origin) : model.Seek(offset, origin);
      } else if (kind < 86) {
        log << " Rewind";
        // Returns nothing to compare, so expected and actual stay 0 and RecordMatches alone judges
        // this step, as it does for lock and unlock.
        VYFileStreamRewind(stream);
        model.Rewind();
      } else if (kind < 95) {
        log << " Lock";
        VYFileStreamLockStartOffset(stream);
        model.Lock();
      } else {
        log << " Unlock";
        VYFileStreamUnlockStartOffset(stream);
        model.Unlock();
      }
      // These assertions end the test at the first mismatch, since later steps would start from
      // differing states; the log then ends with the step that failed.
      ASSERT_EQ(expected, actual) << log.str();
      ASSERT_EQ(want, got) << log.str();
      ASSERT_FALSE(spill) << log.str() << ": bytes written beyond the result";
      ASSERT_TRUE(RecordMatches(stream, model, files)) << log.str();
    }
  }
}

}  // namespace
