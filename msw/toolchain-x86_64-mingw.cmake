# Cross-compiles the 64-bit Windows build (mingw-w64 x86-64 with POSIX threads) on Linux.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VY_MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
