/*
 * Replaces malloc, calloc and free in the table vy::os() with versions that track live blocks and
 * can refuse one chosen request. The state is a single process-wide object, so only one FaultHeap
 * may exist at a time. Its constructor saves the table before patching it, and its destructor puts
 * the entries back. ExhaustEveryRequest repeats an action with request 1, 2, 3 and so on refused,
 * until a run gets through with none refused.
 */
#include "fault_heap.h"

#include <stdlib.h>

#include <mutex>
#include <unordered_set>

#include <gtest/gtest.h>

#include "os/os.h"

namespace vyharden {
namespace {

struct State {
  vy::OsTable saved;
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
    // Equality refuses this one request only; later ones succeed, so code that carries on after a
    // null is exercised too. A fail_at of 0 never matches, as the count is at least 1 here.
    if (s.requests == s.fail_at) return nullptr;
  }
  void *block = zeroed ? s.saved.calloc(count, size) : s.saved.malloc(size);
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
    // Forgotten before the real free: afterwards another thread could be given the same address
    // and record it.
    if (s.live->erase(block) == 0) {
      ++s.foreign_frees;
      return;  // not ours: never hand it to the real heap
    }
  }
  s.saved.free(block);
}

}  // namespace

FaultHeap::FaultHeap() {
  State &s = state();
  s.saved = vy::os();
  s.live = new std::unordered_set<void *>;
  s.fail_at = 0;
  s.requests = 0;
  s.foreign_frees = 0;
  vy::os().malloc = Malloc;
  vy::os().calloc = Calloc;
  vy::os().free = Free;
}

FaultHeap::~FaultHeap() {
  State &s = state();
  vy::os().malloc = s.saved.malloc;
  vy::os().calloc = s.saved.calloc;
  vy::os().free = s.saved.free;
  for (void *block : *s.live) s.saved.free(block);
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
  // Without the first test, a fail_at of 0 would always count as refused.
  return s.fail_at > 0 && s.requests >= s.fail_at;
}

long ExhaustEveryRequest(FaultHeap &heap, const std::string &what,
                         const std::function<void()> &attempt) {
  for (long n = 1; n < 100000; ++n) {
    SCOPED_TRACE(what + ", heap request " + std::to_string(n) + " refused");
    heap.FailRequest(n);
    attempt();
    // Both values are read before FailRequest(0), which resets them.
    const bool refused = heap.refused();
    const long made = heap.requests();
    heap.FailRequest(0);
    EXPECT_EQ(0, heap.outstanding()) << "blocks leaked";
    EXPECT_EQ(0, heap.foreign_frees()) << "blocks released that the heap never handed out";
    if (::testing::Test::HasFailure()) return -1;
    // An action with one request is refused at n = 1; at n = 2 it makes 1 request, 1 >= 2 is
    // false, and 1 is returned.
    if (!refused) return made;
  }
  ADD_FAILURE() << what << ": no end to the heap requests";
  return -1;
}

}  // namespace vyharden
