# Cross-compiles the Linux build for 64-bit ARM (Debian's g++-aarch64-linux-gnu); its programs
# run under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VY_CROSS_TRIPLET aarch64-linux-gnu)
set(VY_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
