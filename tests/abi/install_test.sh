#!/usr/bin/env bash
# Installs the built library into a fresh prefix, then builds and runs a host against it, found
# with CMake's find_package or with pkg-config; the static- variants link the static library
# (VY_Tool::VY_Tool_static, pkg-config --static VY_Tool_static), and their host must not need
# the shared one. Exits 77 (a skip) without pkg-config. A cross build names its toolchain file,
# and the emulator that runs the host, after the sanitizers.
#   install_test.sh [static-]cmake|[static-]pkg-config BUILD_DIR CONSUMER_SOURCE_DIR C_COMPILER
#                   [SANITIZERS [TOOLCHAIN_FILE [EMULATOR...]]]
set -euo pipefail
finder=$1 build=$2 consumer=$3 cc=$4 sanitize=${5:-} toolchain=${6:-}
shift $(($# < 6 ? $# : 6))
emulator=("$@")
static=0
case $finder in
  static-*) static=1 finder=${finder#static-} ;;
esac
if [ "$finder" = pkg-config ] && ! command -v pkg-config >/dev/null; then
  echo "skipped: pkg-config is not installed"
  exit 77
fi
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

case $finder in
  cmake)
    cmake -S "$consumer" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER="$cc" \
      ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} \
      -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCONSUMER_STATIC=$static \
      >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
    cmake --build "$work/cmake" >"$work/build.log" || { cat "$work/build.log"; exit 1; }
    host=$work/cmake/consumer
    ;;
  pkg-config)
    PKG_CONFIG_PATH=$(dirname "$pcfile")
    export PKG_CONFIG_PATH
    if [ $static = 1 ]; then
      # shellcheck disable=SC2046
      "$cc" $flags "$consumer/main.c" -o "$work/pc-consumer" \
        $(pkg-config --static --cflags --libs VY_Tool_static)
    else
      # shellcheck disable=SC2046
      "$cc" $flags "$consumer/main.c" -o "$work/pc-consumer" $(pkg-config --cflags --libs VY_Tool)
    fi
    host=$work/pc-consumer
    ;;
  *)
    echo "install_test.sh: no finder named $finder" >&2
    exit 2
    ;;
esac
if [ $static = 1 ]; then
  if readelf -d "$host" | grep -q 'NEEDED.*libVY_Tool'; then
    echo "the host of the static library needs the shared one"
    exit 1
  fi
  "${emulator[@]}" "$host"
else
  LD_LIBRARY_PATH=$libdir "${emulator[@]}" "$host"
fi
