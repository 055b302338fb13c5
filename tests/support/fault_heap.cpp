/*
 * Counts, records and refuses heap requests made through the os table. The table's entries are
 * plain functions with no object argument, so the bookkeeping sits in one process-wide State,
 * which the FaultHeap methods set up and read. A request passes the hook, then the count and the
 * refusal rules, then the real heap; Free takes back only blocks it finds in the live set.
 */
#include "support/fault_heap.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>
#include <unordered_set>
#include <utility>

#include "support/os_override.h"

namespace vytest {
namespace {

constexpr unsigned char kJunk = 0xA5;

struct State {
  OsOverride *os = nullptr;  // while a FaultHeap lives
  const vy::os::Table *real = nullptr;
  bool armed = false;  // counting and refusing
  bool fail_every = false;
  bool fail_above = false;  // every request for more than `above` bytes
  size_t above = 0;
  // The request to refuse, counted from 1; the count is raised before it is compared, so 0 matches
  // none.
  long fail_at = 0;
  long requests = 0;
  long refusals = 0;
  long foreign_frees = 0;
  std::vector<FaultHeap::Block> granted;
  std::unordered_set<void *> live;
  std::function<void(size_t)> hook;
  std::mutex lock;
};

State &state() {
  static State s;
  return s;
}

void *Take(size_t count, size_t size, bool zeroed) {
  State &s = state();
  std::function<void(size_t)> hook;
  {
    // The hook is copied here and called with the lock released, so it may itself call Disarm or
    // FailRequest; the lock is not recursive.
    std::lock_guard<std::mutex> hold(s.lock);
    hook = s.hook;
  }
  if (hook) hook(zeroed ? count * size : size);
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.armed) {
    ++s.requests;
    // Dividing avoids an overflowing product: with above 100 and size 8 the quotient is 12, so 12
    // elements (96 bytes) pass and 13 (104 bytes) are refused.
    const bool too_large =
        s.fail_above && (zeroed ? size != 0 && count > s.above / size : size > s.above);
    if (s.fail_every || too_large || s.requests == s.fail_at) {
      ++s.refusals;
      return nullptr;
    }
  }
  void *block = zeroed ? s.real->calloc(count, size) : s.real->malloc(size);
  if (block == nullptr) return nullptr;
  if (!zeroed) memset(block, kJunk, size);
  s.live.insert(block);
  if (s.armed) s.granted.push_back({zeroed ? count * size : size, zeroed});
  return block;
}

void *Malloc(size_t size) { return Take(1, size, false); }
void *Calloc(size_t count, size_t size) { return Take(count, size, true); }

void Free(void *block) {
  if (block == nullptr) return;
  State &s = state();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    // The entry goes before the block does: if the block were freed first, Take could hand out the
    // same address again, and this erase would then drop the new block's entry.
    if (s.live.erase(block) == 0) {
      ++s.foreign_frees;
      return;  // not ours: never hand it to the real heap
    }
  }
  s.real->free(block);
}

void NewCount(State &s, long fail_at, bool every, bool above = false, size_t bytes = 0) {
  std::lock_guard<std::mutex> hold(s.lock);
  s.armed = true;
  s.fail_every = every;
  s.fail_above = above;
  s.above = bytes;
  s.fail_at = fail_at;
  s.requests = 0;
  s.refusals = 0;
  s.granted.clear();
}

}  // namespace

FaultHeap::FaultHeap() {
  State &s = state();
  if (s.os != nullptr) {
    fprintf(stderr, "FaultHeap: one at a time\n");
    abort();
  }
  s.os = new OsOverride;
  // Set before Malloc and Calloc enter the table, since Take calls through it; it points into the
  // OsOverride and dies with it.
  s.real = &s.os->saved();
  s.foreign_frees = 0;
  s.hook = nullptr;
  NewCount(s, 0, false);
  (*s.os)->malloc = Malloc;
  (*s.os)->calloc = Calloc;
  (*s.os)->free = Free;
}

FaultHeap::~FaultHeap() {
  State &s = state();
  // Copied out first, because real points into the object deleted next.
  void (*const real_free)(void *) = s.real->free;
  delete s.os;  // the table as it was
  s.os = nullptr;
  s.real = nullptr;
  for (void *block : s.live) real_free(block);
  s.live.clear();
  s.granted.clear();
  s.hook = nullptr;
}

void FaultHeap::FailRequest(long n) { NewCount(state(), n, false); }
void FaultHeap::FailEvery() { NewCount(state(), 0, true); }
void FaultHeap::FailAbove(size_t bytes) { NewCount(state(), 0, false, true, bytes); }

void FaultHeap::Disarm() {
  State &s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  s.armed = false;
}

long FaultHeap::requests() const { return state().requests; }
bool FaultHeap::refused() const { return state().refusals > 0; }
const std::vector<FaultHeap::Block> &FaultHeap::granted() const { return state().granted; }

size_t FaultHeap::last_size() const {
  const std::vector<Block> &granted = state().granted;
  return granted.empty() ? 0 : granted.back().bytes;
}

long FaultHeap::outstanding() const { return static_cast<long>(state().live.size()); }
long FaultHeap::foreign_frees() const { return state().foreign_frees; }

void FaultHeap::OnRequest(std::function<void(size_t)> hook) {
  State &s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  s.hook = std::move(hook);
}

}  // namespace vytest
