# The library's sources, the one list: CMakeLists.txt builds vy_base from VY_BASE_SOURCES and
# the library's objects from VY_CORE_SOURCES with the platform's VY_OS_SOURCES. Paths are below
# src/.

# The portable code below the os layer: no platform header, no table.
set(VY_BASE_SOURCES
    base/utf.cpp
    base/utf_kernels.cpp
    base/utf_x86.cpp
    base/utf_x86_sse2.cpp
    base/utf_x86_ssse3.cpp
    base/utf_x86_avx2.cpp
    base/utf_x86_avx512.cpp
    base/x86_cpu.cpp
    base/utf8_check.cpp
    base/path_names.cpp)

# The families of exports, and the os table.
set(VY_CORE_SOURCES
    common/heap.cpp
    frame/frame.cpp
    frame/utf.cpp
    stream/open_close.cpp
    stream/query.cpp
    stream/walk.cpp
    stream/read.cpp
    stream/seek.cpp
    stream/lock.cpp
    fs/queries.cpp
    fs/fopen.cpp
    fs/directories.cpp
    fs/fixed_size.cpp
    text/strings.cpp
    text/case.cpp
    text/replace.cpp
    text/paths.cpp
    text/split.cpp
    text/argv.cpp
    num/bytes.cpp
    num/digits.cpp
    num/unique.cpp
    time/format.cpp
    time/weekday.cpp
    os/table.cpp
    os/print.cpp)

# The platform's services (os/services.h), one folder a platform.
if(WIN32)
  set(VY_OS_SOURCES
      os/win/utf.cpp
      os/win/names.cpp
      os/win/files.cpp
      os/win/nt_file.cpp
      os/win/delete_root.cpp
      os/win/delete_walk.cpp
      os/win/delete_tree.cpp
      os/win/clock.cpp
      os/win/entry.cpp)
else()
  set(VY_OS_SOURCES
      os/unix/utf.cpp
      os/unix/files.cpp
      os/unix/peer_names.cpp
      os/unix/delete_tree.cpp
      os/unix/clock.cpp)
endif()
