# The part that the Linux cross toolchain files share; each sets VY_CROSS_TRIPLET (the GNU
# triplet of the Debian cross compilers, g++-<triplet>), VY_CROSS_QEMU (the name of qemu-user's
# emulator of the processor) and CMAKE_SYSTEM_PROCESSOR first, and may set VY_CROSS_RUN_ROOT
# (where the emulated programs find their loader and libraries; default /usr/<triplet>, the
# cross tree), then includes this file. Nothing relies on binfmt_misc: every program, and every
# child a test starts, goes through CMAKE_CROSSCOMPILING_EMULATOR,
# `qemu-<arch> -L <run root>`.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${VY_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VY_CROSS_TRIPLET}-g++)

# Libraries, headers and packages come only from the cross tree (and the caller's roots and
# prefixes); programs come from the build machine.
include(${CMAKE_CURRENT_LIST_DIR}/../cross_roots.cmake)
vy_cross_find_roots(/usr/${VY_CROSS_TRIPLET})

if(NOT DEFINED VY_CROSS_RUN_ROOT)
  set(VY_CROSS_RUN_ROOT /usr/${VY_CROSS_TRIPLET})
endif()
find_program(VY_CROSS_EMULATOR_PROGRAM ${VY_CROSS_QEMU})
if(VY_CROSS_EMULATOR_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VY_CROSS_EMULATOR_PROGRAM} -L ${VY_CROSS_RUN_ROOT})
endif()
