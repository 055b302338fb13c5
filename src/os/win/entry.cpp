// The DLL's entry point. The DLL is linked without the toolchain's start files, so it has no
// TLS directory and no C runtime start-up: no static constructors, no atexit, no thread-local
// data, and the library holds nothing that needs them. Without a TLS directory the loader
// accepts DisableThreadLibraryCalls, and the host's thread starts and ends stay outside.
#include <windows.h>

extern "C" BOOL WINAPI DllMainCRTStartup(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(module);
  return TRUE;
}
