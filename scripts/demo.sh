#!/usr/bin/env bash
# Builds the library (native, release) and runs the example host program against it.
set -euo pipefail
cd "$(dirname "$0")/.."

# The presets need CMake 3.25; say so, and what else is missing, before CMake says less.
missing=()
if ! command -v cmake >/dev/null; then
  missing+=("CMake 3.25 or newer (none found)")
else
  version=$(cmake --version | sed -n '1s/^cmake version \([0-9.]*\).*/\1/p')
  if [ "$(printf '%s\n' 3.25 "$version" | sort -V | head -1)" != 3.25 ]; then
    missing+=("CMake 3.25 or newer (found ${version:-an unknown version})")
  fi
fi
command -v ninja >/dev/null || missing+=("Ninja")
command -v "${CC:-cc}" >/dev/null || missing+=("a C compiler (${CC:-cc})")
command -v "${CXX:-c++}" >/dev/null || missing+=("a C++ compiler (${CXX:-c++})")
if [ ${#missing[@]} -gt 0 ]; then
  echo "demo: missing:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  echo "On Debian 12 or newer, as root: apt-get install cmake ninja-build g++" >&2
  exit 1
fi

cmake --preset demo
cmake --build --preset demo
./build/demo/bin/vy_host
