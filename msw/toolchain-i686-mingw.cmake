# Cross-compiles the 32-bit Windows build (mingw-w64 i686 with POSIX threads) on Linux.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VY_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
