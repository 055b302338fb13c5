# The Linux build for 32-bit x86 (Debian's i686 cross compiler; 64-bit file offsets and time_t)
# and every test under qemu-i386 (cmake/linux/toolchain-i686.cmake); each program, and each
# child that a test starts, runs through the emulator.
cd "$(dirname "$0")/../.." && source scripts/lib/common.sh || exit
exec cmake --workflow --preset linux-i686
