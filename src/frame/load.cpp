// The load routine of the Windows build: at process attach the library asks not to be told
// of thread starts and ends, and does nothing else. Other platforms have no such routine.
#include "os/os.h"

#if defined(_WIN32)

namespace {
constexpr unsigned long kProcessAttach = 1;
}

extern "C" int __stdcall DllMain(void *module, unsigned long reason, void *) {
  if (reason == kProcessAttach) vy::os().disable_thread_notifications(module);
  return 1;
}

#endif
