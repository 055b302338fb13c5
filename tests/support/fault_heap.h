// A heap for the suites that link the library's objects (the INTERNAL suites): for its
// lifetime it takes the place of the os table's malloc, calloc and free, hands out blocks of
// the real heap (malloc's filled with junk, so that a byte the library leaves unset shows),
// counts the requests and the blocks still out, and refuses the request it is told to. One
// at a time; no GoogleTest inside (support/heap_exhaust.h adds the loop over every request).
#ifndef VY_TESTS_SUPPORT_FAULT_HEAP_H
#define VY_TESTS_SUPPORT_FAULT_HEAP_H

#include <stddef.h>

#include <functional>
#include <vector>

namespace vytest {

class FaultHeap {
 public:
  // A request the heap granted: its size in bytes, and whether it was calloc's.
  struct Block {
    size_t bytes;
    bool zeroed;
    bool operator==(const Block &other) const {
      return bytes == other.bytes && zeroed == other.zeroed;
    }
  };

  // Installs the heap in the os table, counting and refusing nothing; the destructor puts the
  // table back as it was and releases what is still out.
  FaultHeap();
  ~FaultHeap();
  FaultHeap(const FaultHeap &) = delete;
  FaultHeap &operator=(const FaultHeap &) = delete;

  // Starts a new count: from now on the `n`-th request (1 = the next one) and only that one
  // fails; 0: none fails.
  void FailRequest(long n);
  // Starts a new count in which every request fails.
  void FailEvery();
  // Starts a new count in which every request for more than `bytes` fails.
  void FailAbove(size_t bytes);
  // Stops counting and refusing until the next FailRequest (checks made after the call under
  // test then run on a sound heap); requests(), refused() and granted() keep what the call did.
  void Disarm();

  // Requests in this count, the refused ones included.
  long requests() const;
  // Whether a request of this count was refused.
  bool refused() const;
  // The requests of this count that were granted, in order.
  const std::vector<Block> &granted() const;
  // The size of the last granted request of this count, 0 when there was none.
  size_t last_size() const;

  // Blocks handed out and not given back (over the heap's lifetime).
  long outstanding() const;
  // Blocks given back that this heap never handed out (or twice); they go nowhere.
  long foreign_frees() const;

  // Called with the size of every request before it is served (empty: none), to act at a
  // chosen moment of a call.
  void OnRequest(std::function<void(size_t)> hook);
};

}  // namespace vytest

#endif  // VY_TESTS_SUPPORT_FAULT_HEAP_H
