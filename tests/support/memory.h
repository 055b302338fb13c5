// The physical memory free for a test that needs several GiB: such a test skips, with the
// figures as its reason, rather than drive a small machine into swap or its OOM killer.
#ifndef VY_TESTS_SUPPORT_MEMORY_H
#define VY_TESTS_SUPPORT_MEMORY_H

#include <stdint.h>

#include <fstream>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace vytest {

// Bytes of physical memory available now (Windows' and Wine's figure, Linux's MemAvailable);
// 0 when unknown.
inline uint64_t AvailableMemory() {
#if defined(_WIN32)
  MEMORYSTATUSEX status;
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullAvailPhys : 0;
#else
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  uint64_t kib = 0;
  while (meminfo >> key >> kib) {
    if (key == "MemAvailable:") return kib << 10;
    meminfo.ignore(64, '\n');
  }
  return 0;
#endif
}

// "" when `bytes` (and 1 GiB to spare) are available, else why not.
inline std::string LacksMemory(uint64_t bytes) {
  const uint64_t available = AvailableMemory();
  if (available >= bytes + (uint64_t{1} << 30)) return "";
  return "needs " + std::to_string(bytes >> 20) + " MiB and 1 GiB to spare; " +
         std::to_string(available >> 20) + " MiB available";
}

}  // namespace vytest

#endif  // VY_TESTS_SUPPORT_MEMORY_H
