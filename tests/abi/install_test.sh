#!/usr/bin/env bash
# Installs the built library into a fresh prefix, then builds and runs a host against it twice:
# with CMake's find_package, and with pkg-config.
#   install_test.sh BUILD_DIR CONSUMER_SOURCE_DIR C_COMPILER [SANITIZERS]
set -euo pipefail
build=$1 consumer=$2 cc=$3 sanitize=${4:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/vy-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
flags=""
[ -z "$sanitize" ] || flags="-fsanitize=$sanitize"

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }
for f in include/VY_Tool.h; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
pcfile=$(find "$prefix" -name VY_Tool.pc)
config=$(find "$prefix" -name VY_ToolConfig.cmake)
[ -n "$pcfile" ] && [ -n "$config" ] || { echo "package files missing"; find "$prefix"; exit 1; }
libdir=$(dirname "$(find "$prefix" -name 'libVY_Tool.so' | head -1)")

echo "== find_package(VY_Tool)"
cmake -S "$consumer" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/configure.log" ||
  { cat "$work/configure.log"; exit 1; }
cmake --build "$work/cmake" >"$work/build.log" || { cat "$work/build.log"; exit 1; }
"$work/cmake/consumer"

echo "== pkg-config VY_Tool"
if ! command -v pkg-config >/dev/null; then
  echo "skipped: pkg-config is not installed"
  exit 0
fi
export PKG_CONFIG_PATH=$(dirname "$pcfile")
# shellcheck disable=SC2046
"$cc" $flags "$consumer/main.c" -o "$work/pc-consumer" $(pkg-config --cflags --libs VY_Tool)
LD_LIBRARY_PATH=$libdir "$work/pc-consumer"
