# The Linux build for 64-bit ARM (Debian's aarch64 cross compiler) and every test under
# qemu-aarch64 (cmake/linux/toolchain-aarch64.cmake); each program, and each child that a test
# starts, runs through the emulator.
cd "$(dirname "$0")/../.." && source scripts/lib/common.sh || exit
exec cmake --workflow --preset linux-aarch64
