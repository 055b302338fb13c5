// A failing heap for fault-injection suites: it takes the place of the os table's
// malloc, calloc and free, counts every block handed out and given back, and can refuse the
// N-th request of a call.
#ifndef VY_TESTS_FAULTS_FAULT_HEAP_H
#define VY_TESTS_FAULTS_FAULT_HEAP_H

#include <stddef.h>

#include <functional>
#include <string>

namespace vytest {

class FaultHeap {
 public:
  // Installs the counting heap in the os table; the destructor puts the real one back.
  FaultHeap();
  ~FaultHeap();
  FaultHeap(const FaultHeap &) = delete;
  FaultHeap &operator=(const FaultHeap &) = delete;

  // From now on the `n`-th request (1 = the next one) and only that one fails; 0: none fails.
  void FailRequest(long n);
  // Stops counting and refusing until the next FailRequest (checks made after the call under
  // test then run on a sound heap); requests() and refused() keep what the call did.
  void Disarm();
  // Requests since the last FailRequest, the refused one included.
  long requests() const;
  // Whether the request chosen by FailRequest has come (and been refused).
  bool refused() const;
  // Blocks handed out and not given back.
  long outstanding() const;
  // Blocks given back that this heap never handed out (or twice).
  long foreign_frees() const;
};

// Runs `attempt` with the 1st, 2nd, 3rd ... heap request refused, until a run meets no
// refusal. `attempt` makes the call, checks its result (the failure value when
// heap.refused(), asked right after the call, else the normal result) and releases what the
// call returned. After every run no block may be outstanding and none may have been released
// that the heap did not hand out. Returns the number of requests of the run that had all it
// asked for.
long ExhaustEveryRequest(FaultHeap &heap, const std::string &what,
                         const std::function<void()> &attempt);

}  // namespace vytest

#endif  // VY_TESTS_FAULTS_FAULT_HEAP_H
