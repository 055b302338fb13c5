# The part that both Windows toolchain files share; each sets CMAKE_SYSTEM_PROCESSOR and
# VY_MINGW_PREFIX (the compilers' triplet) first. mingw-w64 with POSIX threads; tests run under
# Wine through the cross-compiling emulator.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${VY_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VY_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VY_MINGW_PREFIX}-windres)
set(CMAKE_DLLTOOL ${VY_MINGW_PREFIX}-dlltool)

# Libraries, headers and packages come only from Windows trees: the mingw-w64 one, whatever
# the caller puts into CMAKE_FIND_ROOT_PATH, and the caller's CMAKE_PREFIX_PATH (a prefix
# inside a root is searched as it is). Programs come from the build machine.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/cross_roots.cmake)
vy_cross_find_roots(/usr/${VY_MINGW_PREFIX})

# Debian's wine starts 32-bit and 64-bit programs alike (the 64-bit ones need wine64).
find_program(VY_WINE wine)
if(VY_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VY_WINE})
endif()
