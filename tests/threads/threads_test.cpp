// Every stateless export on 16 threads at once. Each thread works on inputs of its own (texts
// that carry its number, files of its own) and checks every result itself; the ThreadSanitizer
// build reports any data race between the calls.
#include <stdio.h>
#include <string.h>

#include <atomic>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/test_support.h"

namespace {

// Each thread runs the whole list of work functions 150 times, which makes 2400 calls of each
// function.
constexpr int kThreads = 16;
constexpr int kRounds = 150;

// The failures of one thread, reported by the main thread after the join.
struct Failures {
  // Needs no lock: a thread adds only to its own Failures, and the main thread reads them after
  // the join.
  std::vector<std::string> lines;
  void Add(int line, const char *what, int thread, int round) {
    // Caps the report, so that a check failing in every round does not bury the others.
    if (lines.size() >= 20) return;
    std::ostringstream text;
    text << "line " << line << ", thread " << thread << ", round " << round << ": " << what;
    lines.push_back(text.str());
  }
};

// Expects variables named failures, thread and round where it is used. It records the failure and
// goes on, so code that needs a non-null pointer must still test it. The do/while makes it a
// single statement, and __LINE__ gives the line of the use.
#define CHECK_T(condition)                                               \
  do {                                                                   \
    if (!(condition)) failures.Add(__LINE__, #condition, thread, round); \
  } while (0)

// What every thread shares, made before the threads start and only read by them.
struct Shared {
  std::string copyright;
};

// One thread's inputs, made before the threads start.
struct Own {
  int thread = 0;
  std::string tag;       // a text that no other thread uses
  std::string folder;    // a folder of its own, in the test's temporary folder
  std::string segments;  // the bytes of its stream's three segment files, in order
  std::vector<std::string> segment_paths;
  // Computed before the threads start, as the reference for the same calls made concurrently.
  std::vector<std::string> times;  // VYGetLocalFormatTime of TimeOf(thread, round), per round
};

// A round adds one day and 61 seconds, so date, minute and second all move. The largest value, for
// thread 15 and round 149, is 959081474, well within int32_t, and no two pairs of thread and round
// give the same time.
int32_t TimeOf(int thread, int round) { return 86400 * 365 * 30 + thread * 7919 + round * 86461; }
const char kTimeFormat[] = "%Y-%m-%d %H:%M:%S";

void Frame(const Shared &shared, const Own &own, int round, Failures &failures) {
  const int thread = own.thread;
  CHECK_T(VYIsLittleEndian() == 1);
  char *notice = VYGetToolCopyright();
  CHECK_T(notice != nullptr && shared.copyright == notice);
  VYCallStdFree(notice);

  // The fixed tail is 15 bytes: 4 for " caf", 2 for the accented letter, 3 for the euro sign, 4
  // for the emoji and 2 spaces. In units that is 4 + 1 + 1 + 2 + 2 = 10, the emoji taking a
  // surrogate pair.
  const std::string text =
      own.tag + " r" + std::to_string(round) + " caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
  // Starts at a value that is no valid length, so a call that fails to set it is noticed.
  int32_t length = -1;
  VYWChar *units = VYUtf82Unicode(text.c_str(), &length);
  CHECK_T(units != nullptr);
  if (units == nullptr) return;
  // The tag and round are ASCII, one unit a byte; the last 15 bytes are 10 units.
  CHECK_T(length == static_cast<int32_t>(text.size() - 15 + 10));
  char *back = VYUnicode2Utf8(units);
  CHECK_T(back != nullptr && text == back);
  VYCallStdFree(back);
  VYCallStdFree(units);
}

// Takes a text result: its content, and the block released.
std::string Take(char *block) {
  // No expected text equals "(null)", so a null result fails its check instead of crashing the
  // thread.
  std::string text = block != nullptr ? block : "(null)";
  VYCallStdFree(block);
  return text;
}

void Text(const Shared &, const Own &own, int round, Failures &failures) {
  const int thread = own.thread;
  const std::string tag = own.tag;
  // For thread 3 and round 7 this is "C:\thread3\r7.tar.gz", which has to give the directory
  // "C:/thread3/" and the postfix ".gz".
  const std::string path = "C:\\" + tag + "\\r" + std::to_string(round) + ".tar.gz";
  CHECK_T(Take(VYGetRunDirectory(path.c_str())) == "C:/" + tag + "/");
  CHECK_T(Take(VYGetFilePostfix(path.c_str())) == ".gz");
  CHECK_T(Take(VYConcatFilePath(("a/" + tag).c_str(), "b")) == "a/" + tag + "/b");
  CHECK_T(Take(VYConcatStr(tag.c_str(), "!")) == tag + "!");
  CHECK_T(VYIsAExistInB(path.c_str(), tag.c_str()) == 1);
  CHECK_T(VYIsAExistInB(tag.c_str(), path.c_str()) == 0);
  CHECK_T(VYIsStrNullOrEmpty(tag.c_str()) == 0 && VYIsStrNullOrEmpty("") == 1);

  std::string edit = "Mixed " + tag;
  VYToUpper(&edit[0]);
  // The tag is "thread" and a number; dropping its first 6 characters leaves the digits, which
  // have no case.
  std::string upper = "MIXED THREAD" + tag.substr(6);
  CHECK_T(std::string(edit.c_str()) == upper);
  VYToLower(&edit[0]);
  CHECK_T(std::string(edit.c_str()) == "mixed " + tag);
  std::string dashes = tag + "-1-2";
  // The replacement comes before the searched character. The call on the next lines swaps the two
  // and so restores the dashes in a copy.
  VYReplaceChar2(&dashes[0], '+', '-');
  CHECK_T(std::string(dashes.c_str()) == tag + "+1+2");
  CHECK_T(Take(VYReplaceChar(dashes.c_str(), '-', '+')) == tag + "-1-2");

  // Thread 3 in round 7 splits ",thread3,,r7,". The empty fields are dropped, which leaves 2
  // pieces.
  const std::string list = "," + tag + ",,r" + std::to_string(round) + ",";
  int32_t count = -1;
  char **pieces = VYSplit(list.c_str(), ",", &count);
  CHECK_T(count == 2 && pieces != nullptr);
  if (pieces != nullptr && count == 2) {
    CHECK_T(tag == pieces[0] && "r" + std::to_string(round) == pieces[1]);
  }
  // Kept apart from the checks, so the pieces are released even when the count is not the expected
  // one.
  for (int32_t i = 0; pieces != nullptr && i < count; ++i) VYCallStdFree(pieces[i]);
  VYCallStdFree(pieces);

  // The command-line split prints its trace lines: only now and then.
  if (round % 50 == 0) {
    // The split starts filling at slot 1, so slot 0 stays null and the three pieces take slots 1
    // to 3, which uses the array up. Slot 1 points at the start of the line itself, so it is not
    // released and is valid only while the line lives.
    std::string line = tag + " \"x y\" z ";
    char *slots[4] = {nullptr, nullptr, nullptr, nullptr};
    CHECK_T(VYSplitForArgv(&line[0], slots, 1) == 3);
    CHECK_T(slots[0] == nullptr && slots[1] == &line[0] && slots[3] != nullptr);
    if (slots[2] != nullptr && slots[3] != nullptr) {
      CHECK_T(std::string(slots[2]) == "x y" && std::string(slots[3]) == "z");
    }
  }
}

void Files(const Shared &, const Own &own, int round, Failures &failures) {
  const int thread = own.thread;
  const std::string file = own.folder + "/fixed.bin";
  // Ranges from 0 (thread 0, round 0) to 1649, and grows by one byte a round on the same file, so
  // the empty file is covered once.
  const uint64_t size = static_cast<uint64_t>(thread * 100 + round);
  CHECK_T(VYCreateFixSizeFile(file.c_str(), size) == 0);
  CHECK_T(VYGetFileSize(file.c_str()) == static_cast<int64_t>(size));
  CHECK_T(VYGetFileSize2(file.c_str()) == static_cast<int64_t>(size));
  CHECK_T(VYIsFileExists(file.c_str()) == 1);
  CHECK_T(VYIsFileOrDirExists(own.folder.c_str()) == 1 && VYIsFileExists(own.folder.c_str()) == 0);
  FILE *opened = VYfopen(file.c_str(), "rb");
  CHECK_T(opened != nullptr);
  if (opened != nullptr) {
    // Held as int so that EOF stays distinct from every byte value.
    int first = fgetc(opened);
    CHECK_T(size == 0 ? first == EOF : first == 1);
    fclose(opened);
  }
  const std::string sub = own.folder + "/sub";
  VYMkdir(sub.c_str());
  CHECK_T(VYIsFileOrDirExists(sub.c_str()) == 1);
  // Removing the folder lets the next round create it afresh.
  CHECK_T(VYDeleteDir(sub.c_str()) == 0);
  CHECK_T(VYIsFileOrDirExists(sub.c_str()) == 0);
}

// Walks one stream through reading, seeking, a locked start offset and rewinding. The steps build
// on each other's position, so their order matters.
void Stream(const Shared &, const Own &own, int round, Failures &failures) {
  const int thread = own.thread;
  const char *paths[3];
  for (int i = 0; i < 3; ++i) paths[i] = own.segment_paths[static_cast<size_t>(i)].c_str();
  VYFileStream *stream = VYFileStreamOpen(paths, 3, "rb");
  CHECK_T(stream != nullptr);
  if (stream == nullptr) return;
  const std::string &all = own.segments;
  const int64_t total = static_cast<int64_t>(all.size());
  CHECK_T(stream->totalSize == total);
  // Asks for 8 bytes more than the segments hold, so the read has to cross all three files, the
  // empty middle one included, stop short and set the end flag.
  std::string bytes(all.size() + 8, '\0');
  CHECK_T(VYFileStreamRead(&bytes[0], 1, static_cast<uint32_t>(bytes.size()), stream) ==
          all.size());
  CHECK_T(bytes.compare(0, all.size(), all) == 0 && VYFileStreamEOF(stream) == 1);
  // Moves the start through the whole stream: thread 3 has 13 + 0 + 13 = 26 bytes, so round 30
  // seeks to 4.
  const int64_t at = round % total;
  CHECK_T(VYFileStreamSeek(stream, at, 0) == 0 && VYFileStreamTell(stream) == at);
  VYFileStreamLockStartOffset(stream);
  char one = 0;
  CHECK_T(VYFileStreamLockRead(&one, 1, 1, stream) == 1 && one == all[static_cast<size_t>(at)]);
  // With the start locked at this position, a locked seek to 0 lands on it and not on the first
  // byte of the stream.
  CHECK_T(VYFileStreamLockSeek(stream, 0, 0) == 0 && VYFileStreamTell(stream) == at);
  // With origin 2 the offset counts back from the end, unlike fseek: 1 is the position of the last
  // byte.
  CHECK_T(VYFileStreamSeek(stream, 1, 2) == 0);
  CHECK_T(VYFileStreamRead(&one, 1, 1, stream) == 1 && one == all.back());
  VYFileStreamUnlockStartOffset(stream);
  VYFileStreamRewind(stream);
  CHECK_T(VYFileStreamTell(stream) == 0 && VYFileStreamEOF(stream) == 0);
  VYFileStreamClose(stream);
}

void Numbers(const Shared &, const Own &own, int round, Failures &failures) {
  const int thread = own.thread;
  // Thread 3 in round 7 gives "31000007". The largest, "151000149", still fits in int32_t.
  const std::string digits = std::to_string(thread) + std::to_string(round + 1000000);
  CHECK_T(VYStringToInt(digits.c_str(), static_cast<int32_t>(digits.size())) == std::stoll(digits));
  const unsigned char bytes[] = {static_cast<unsigned char>(thread), 0x12,
                                 static_cast<unsigned char>(round), 0x34, 0x01};
  // The last four bytes form a big-endian number, and the first of the five is added at the lowest
  // place: for thread 3 and round 7, 0x12073401 + 3 = 0x12073404.
  const uint32_t expected = (static_cast<uint32_t>(0x12) << 24 |
                             static_cast<uint32_t>(round & 0xFF) << 16 | 0x34u << 8 | 0x01u) +
                            static_cast<uint32_t>(thread);
  CHECK_T(static_cast<uint32_t>(VYCharArrayToInt(bytes, 5)) == expected);
  int a = 0, b = 0;
  void *array[] = {&a, &b, &a, nullptr, &b, &a};
  // The first occurrence of each pointer is kept in order, repeats and nulls drop out, and the
  // freed places at the end become null.
  VYUniquePArray(array, 6);
  CHECK_T(array[0] == &a && array[1] == &b && array[2] == nullptr && array[3] == nullptr &&
          array[4] == nullptr && array[5] == nullptr);
  // 1 January 1970 was a Thursday, day 4 when Sunday is 0. The day argument runs up to 165, so the
  // function must also count on past the end of January.
  CHECK_T(VYDayOfWeek(1970, 1, 1 + thread + round) == (4 + thread + round) % 7);
}

void Time(const Shared &, const Own &own, int round, Failures &failures) {
  const int thread = own.thread;
  // The formatted text has 19 characters; 20 adds its terminator.
  char *text = VYGetLocalFormatTime(TimeOf(thread, round), kTimeFormat, 20);
  CHECK_T(text != nullptr && own.times[static_cast<size_t>(round)] == text);
  VYCallStdFree(text);
  if (round % 10 == 0) {
    char *year = VYGetLocalCurrentTime("%Y", 8);
    // Only the length is checked, as the current year has no fixed expected value.
    CHECK_T(year != nullptr && strlen(year) == 4);
    VYCallStdFree(year);
  }
}

using Work = void (*)(const Shared &, const Own &, int, Failures &);

TEST(Threads, EveryStatelessExportAtOnce) {
  vytest::TempDir dir;
  Shared shared;
  char *notice = VYGetToolCopyright();
  ASSERT_NE(nullptr, notice);
  shared.copyright = notice;
  VYCallStdFree(notice);

  // Sized once, before the threads start, so the elements never move while threads refer to them.
  std::vector<Own> own(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    own[t].thread = t;
    own[t].tag = "thread" + std::to_string(t);
    own[t].folder = dir.Join(own[t].tag);
    ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::u8path(own[t].folder)));
    const std::string parts[3] = {own[t].tag + "-first", "", own[t].tag + "-third"};
    for (int i = 0; i < 3; ++i) {
      own[t].segment_paths.push_back(own[t].folder + "/segment" + std::to_string(i));
      // A failed ASSERT leaves the test at once, which is harmless here because no thread is
      // running yet.
      ASSERT_TRUE(vytest::WriteFile(own[t].segment_paths.back(), parts[i]));
      own[t].segments += parts[i];
    }
    for (int round = 0; round < kRounds; ++round) {  // the same calls, one at a time
      char *text = VYGetLocalFormatTime(TimeOf(t, round), kTimeFormat, 20);
      ASSERT_NE(nullptr, text);
      own[t].times.push_back(text);
      VYCallStdFree(text);
    }
  }

  const std::vector<Work> works = {Frame, Text, Files, Stream, Numbers, Time};
  std::vector<Failures> failures(kThreads);
  // The threads count themselves in and wait for the go flag, so that none gets through its rounds
  // before the others have started.
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it. Everything else is captured by
    // reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (!go.load()) std::this_thread::yield();
      for (int round = 0; round < kRounds; ++round) {
        for (Work work : works) work(shared, own[t], round, failures[t]);
      }
    });
  }
  while (ready.load() < kThreads) std::this_thread::yield();
  go.store(true);
  // The join must come before the failures are read; until then the threads may still be adding to
  // them.
  for (std::thread &thread : threads) thread.join();
  for (const Failures &f : failures) {
    for (const std::string &line : f.lines) ADD_FAILURE() << line;
  }
}

}  // namespace
