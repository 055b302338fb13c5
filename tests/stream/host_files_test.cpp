// A host that reads, moves or drains the files of segmentFiles between stream calls: the
// stream puts each file where it needs it before it reads, so every read hands out the
// stream's own bytes, and the sizes, positions and end state stay those of the model.
#include <stdint.h>
#include <stdio.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "stream/stream_fixture.h"
#include "support/stream_model.h"

namespace {

using vytest::SegmentFiles;
using vytest::StreamGuard;
using vytest::StreamModel;

// Host steps act on segmentFiles[segment] directly; stream steps go through the exports.
enum class Op { kHostRead, kHostSeek, kHostDrain, kRead, kSeek, kRewind };

struct Step {
  Op op;
  int64_t a;      // host: the segment; read: the byte count; seek: the offset
  int64_t b = 0;  // host read: the byte count; host seek: the offset; seek: the origin
};

struct Case {
  const char *name;
  std::vector<Step> steps;
};

Step HostRead(int segment, int count) { return {Op::kHostRead, segment, count}; }
Step HostSeek(int segment, int offset) { return {Op::kHostSeek, segment, offset}; }
Step HostDrain(int segment) { return {Op::kHostDrain, segment}; }
Step Read(int count) { return {Op::kRead, count}; }
Step Seek(int64_t offset, int32_t origin) { return {Op::kSeek, offset, origin}; }
Step Rewind() { return {Op::kRewind, 0}; }

TEST(StreamHostFiles, ReadsAndSeeksIgnoreWhatTheHostDidToTheFiles) {
  const std::vector<std::string> contents = {"AAAAAAAAAA", "0123456789", "abcdefg"};
  const Case cases[] = {
      {"HostReadsALaterFileAfterOpen", {HostRead(1, 3), Read(20), Read(20)}},
      {"HostReadsALaterFileThenRewind", {HostRead(1, 3), Rewind(), Read(27)}},
      {"HostReadsALaterFileThenSeekToZero", {HostRead(1, 3), Seek(0, SEEK_SET), Read(27)}},
      {"HostDrainsALaterFileThenSeekIntoIt", {HostDrain(1), Seek(10, SEEK_SET), Read(27)}},
      {"HostReadsTheCurrentFileBetweenReads", {Read(4), HostRead(0, 2), Read(4), Read(30)}},
      {"HostMovesTheCurrentFileBetweenReads",
       {Seek(13, SEEK_SET), HostSeek(1, 0), Read(5), HostSeek(1, 9), Read(3)}},
      {"HostDrainsTheCurrentFileAfterASeekFromTheEnd", {Seek(5, SEEK_END), HostDrain(2), Read(9)}},
      {"HostMovesFilesBeforeAForwardSeek",
       {HostSeek(0, 7), HostDrain(1), Seek(12, SEEK_CUR), Read(30)}},
      {"HostDrainsEveryFileAtTheEndThenRewind",
       {Read(40), HostSeek(0, 2), HostDrain(1), HostDrain(2), Rewind(), Read(40)}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SegmentFiles files(contents);
    const std::string all = files.Joined();
    StreamGuard guard(files.Open());
    VYFileStream *stream = guard.get();
    ASSERT_NE(nullptr, stream);
    StreamModel model({10, 10, 7});
    std::ostringstream log;
    for (const Step &step : c.steps) {
      FILE *file = step.op <= Op::kHostDrain ? stream->segmentFiles[step.a] : nullptr;
      std::string buffer(64, '#');
      switch (step.op) {
        case Op::kHostRead:
          log << " host read " << step.b << " of " << step.a;
          ASSERT_EQ(static_cast<size_t>(step.b), fread(&buffer[0], 1, step.b, file));
          break;
        case Op::kHostSeek:
          log << " host seek " << step.a << " to " << step.b;
          ASSERT_EQ(0, fseek(file, static_cast<long>(step.b), SEEK_SET));
          break;
        case Op::kHostDrain:
          log << " host drain " << step.a;
          while (fread(&buffer[0], 1, buffer.size(), file) > 0) {
          }
          break;
        case Op::kRead: {
          log << " read " << step.a;
          const int64_t from = model.position;
          const uint32_t got =
              VYFileStreamRead(&buffer[0], 1, static_cast<uint32_t>(step.a), stream);
          const uint32_t expected = model.Read(1, static_cast<uint32_t>(step.a));
          ASSERT_EQ(expected, got) << log.str();
          EXPECT_EQ(all.substr(static_cast<size_t>(from), expected), buffer.substr(0, got))
              << log.str();
          break;
        }
        case Op::kSeek:
          log << " seek " << step.a << " from " << step.b;
          ASSERT_EQ(model.Seek(step.a, static_cast<int32_t>(step.b)),
                    VYFileStreamSeek(stream, step.a, static_cast<int32_t>(step.b)))
              << log.str();
          break;
        case Op::kRewind:
          log << " rewind";
          VYFileStreamRewind(stream);
          model.Rewind();
          break;
      }
      ASSERT_EQ("", model.Differences(stream)) << log.str();
    }
  }
}

}  // namespace
