# Cross-compiles the Linux build for 32-bit x86 (Debian's g++-i686-linux-gnu); its programs run
# under qemu-i386 on this machine's own i386 runtime (libc6:i386, libstdc++6:i386 beside the
# native one), not on the cross tree's: the C library of /usr/i686-linux-gnu (Debian 12's
# 2.36-8cross1) hangs in the child of every fork under qemu-i386 7.2, the system's 2.36-9 does not.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VY_CROSS_TRIPLET i686-linux-gnu)
set(VY_CROSS_QEMU qemu-i386)
set(VY_CROSS_RUN_ROOT /)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
