/*
 * Routes the os table's malloc, calloc and free through one process-wide State, since plain
 * function pointers carry no object; two FaultHeaps must therefore not live at once. Take counts
 * or refuses a request and records the block in the live set, which Free consults before releasing
 * anything. ExhaustEveryRequest re-arms that counter with a rising n until a run ends before its
 * n-th request.
 */
#include "fault_heap.h"

#include <stdlib.h>

#include <mutex>
#include <unordered_set>

#include <gtest/gtest.h>

#include "support/os_override.h"

namespace vytest {
namespace {

struct State {
  vytest::OsOverride *os = nullptr;  // while a FaultHeap lives
  const vy::os::Table *real = nullptr;
  long fail_at = 0;
  long requests = 0;
  bool armed = false;
  long foreign_frees = 0;
  std::unordered_set<void *> *live = nullptr;
  std::mutex lock;
};

State &state() {
  static State s;
  return s;
}

void *Take(size_t count, size_t size, bool zeroed) {
  State &s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.armed) {
    ++s.requests;
    // Counts start at 1, so a fail_at of 0 never matches.
    if (s.requests == s.fail_at) return nullptr;
  }
  void *block = zeroed ? s.real->calloc(count, size) : s.real->malloc(size);
  if (block != nullptr) s.live->insert(block);
  return block;
}

void *Malloc(size_t size) { return Take(1, size, false); }
void *Calloc(size_t count, size_t size) { return Take(count, size, true); }

void Free(void *block) {
  if (block == nullptr) return;
  State &s = state();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    // Erased before the real free: afterwards another thread could be given the same address, and
    // its new entry would be lost.
    if (s.live->erase(block) == 0) {
      ++s.foreign_frees;
      return;  // not ours: never hand it to the real heap
    }
  }
  s.real->free(block);
}

}  // namespace

FaultHeap::FaultHeap() {
  State &s = state();
  s.os = new vytest::OsOverride;
  s.real = &s.os->saved();
  s.live = new std::unordered_set<void *>;
  s.fail_at = 0;
  s.requests = 0;
  s.foreign_frees = 0;
  (*s.os)->malloc = Malloc;
  (*s.os)->calloc = Calloc;
  (*s.os)->free = Free;
}

FaultHeap::~FaultHeap() {
  State &s = state();
  // Copied first, because s.real points into the object deleted next.
  void (*const real_free)(void *) = s.real->free;
  delete s.os;  // the table as it was
  s.os = nullptr;
  s.real = nullptr;
  for (void *block : *s.live) real_free(block);
  delete s.live;
  s.live = nullptr;
}

void FaultHeap::FailRequest(long n) {
  State &s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  s.fail_at = n;
  s.requests = 0;
  s.armed = true;
}

void FaultHeap::Disarm() {
  State &s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  s.armed = false;
}

long FaultHeap::requests() const { return state().requests; }
long FaultHeap::outstanding() const { return static_cast<long>(state().live->size()); }
long FaultHeap::foreign_frees() const { return state().foreign_frees; }

bool FaultHeap::refused() const {
  const State &s = state();
  // With fail_at 3, two requests give false and three or more give true.
  return s.fail_at > 0 && s.requests >= s.fail_at;
}

long ExhaustEveryRequest(FaultHeap &heap, const std::string &what,
                         const std::function<void()> &attempt) {
  for (long n = 1; n < 100000; ++n) {
    SCOPED_TRACE(what + ", heap request " + std::to_string(n) + " refused");
    heap.FailRequest(n);
    attempt();
    // Both results are read before FailRequest(0) resets them. An attempt making 2 requests is
    // refused at n = 1 and 2; at n = 3 it is not, and 2 is returned.
    const bool refused = heap.refused();
    const long made = heap.requests();
    heap.FailRequest(0);
    EXPECT_EQ(0, heap.outstanding()) << "blocks leaked";
    EXPECT_EQ(0, heap.foreign_frees()) << "blocks released that the heap never handed out";
    if (::testing::Test::HasFailure()) return -1;
    if (!refused) return made;
  }
  ADD_FAILURE() << what << ": no end to the heap requests";
  return -1;
}

}  // namespace vytest
