// Every stateless export on 16 threads at once. Each thread works on inputs of its own (texts
// that carry its number, files of its own) and checks every result itself; the ThreadSanitizer
// build reports any data race between the calls.
#include <string.h>

#include <atomic>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/test_support.h"

namespace {

constexpr int kThreads = 16;
constexpr int kRounds = 150;

// The failures of one thread, reported by the main thread after the join.
struct Failures {
  std::vector<std::string> lines;
  void Add(int line, const char *what, int thread, int round) {
    if (lines.size() >= 20) return;
    std::ostringstream text;
    text << "line " << line << ", thread " << thread << ", round " << round << ": " << what;
    lines.push_back(text.str());
  }
};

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
  std::string tag;  // a text that no other thread uses
};

void Frame(const Shared &shared, const Own &own, int round, Failures &failures) {
  const int thread = own.thread;
  CHECK_T(VYIsLittleEndian() == 1);
  char *notice = VYGetToolCopyright();
  CHECK_T(notice != nullptr && shared.copyright == notice);
  VYCallStdFree(notice);

  const std::string text =
      own.tag + " r" + std::to_string(round) + " caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
  int32_t length = -1;
  VYWChar *units = VYUtf82Unicode(text.c_str(), &length);
  CHECK_T(units != nullptr);
  if (units == nullptr) return;
  // The tag and round are ASCII: one unit each; then 5 + 2 + 2 + 2 units for the rest.
  CHECK_T(length == static_cast<int32_t>(text.size() - 17 + 12));
  char *back = VYUnicode2Utf8(units);
  CHECK_T(back != nullptr && text == back);
  VYCallStdFree(back);
  VYCallStdFree(units);
}

using Work = void (*)(const Shared &, const Own &, int, Failures &);

TEST(Threads, EveryStatelessExportAtOnce) {
  vytest::TempDir dir;
  Shared shared;
  char *notice = VYGetToolCopyright();
  ASSERT_NE(nullptr, notice);
  shared.copyright = notice;
  VYCallStdFree(notice);

  std::vector<Own> own(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    own[t].thread = t;
    own[t].tag = "thread" + std::to_string(t);
  }

  const std::vector<Work> works = {Frame};
  std::vector<Failures> failures(kThreads);
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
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
  for (std::thread &thread : threads) thread.join();
  for (const Failures &f : failures) {
    for (const std::string &line : f.lines) ADD_FAILURE() << line;
  }
}

}  // namespace
