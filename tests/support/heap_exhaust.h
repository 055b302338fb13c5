// The loop of the heap-exhaustion tests, on support/fault_heap.h: a call made again and again
// with its 1st, 2nd, 3rd ... heap request refused, checked by GoogleTest after every run.
#ifndef VY_TESTS_SUPPORT_HEAP_EXHAUST_H
#define VY_TESTS_SUPPORT_HEAP_EXHAUST_H

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/fault_heap.h"

namespace vytest {

// Runs `attempt` with the 1st, 2nd, 3rd ... heap request refused, until a run meets no
// refusal. `attempt` makes the call, checks its result (the failure value when
// heap.refused(), asked right after the call, else the normal result) and releases what the
// call returned. After every run no block may be outstanding and none may have been released
// that the heap did not hand out. Returns the number of requests of the run that had all it
// asked for (-1 after a failure).
inline long ExhaustEveryRequest(FaultHeap &heap, const std::string &what,
                                const std::function<void()> &attempt) {
  for (long n = 1; n < 100000; ++n) {
    SCOPED_TRACE(what + ", heap request " + std::to_string(n) + " refused");
    heap.FailRequest(n);
    attempt();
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

#endif  // VY_TESTS_SUPPORT_HEAP_EXHAUST_H
