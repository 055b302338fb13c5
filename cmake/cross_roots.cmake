# What every cross toolchain file of this project (msw/mingw.cmake, cmake/linux/cross.cmake)
# sets the same way: libraries, headers and packages come only from the target's tree `root`,
# whatever the caller puts into CMAKE_FIND_ROOT_PATH, and the caller's CMAKE_PREFIX_PATH (a
# prefix inside a root is searched as it is); programs come from the build machine.
macro(vy_cross_find_roots root)
  string(REPLACE ":" ";" vy_env_prefixes "$ENV{CMAKE_PREFIX_PATH}")
  list(APPEND CMAKE_FIND_ROOT_PATH ${root} ${CMAKE_PREFIX_PATH} ${vy_env_prefixes})
  list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
endmacro()
