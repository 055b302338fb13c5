#!/usr/bin/env bash
# The DLL's name changes with the binary interface only: a clean clone of the source tree is
# configured with other versions in the header, and the DLL that the build would make, the
# LIBRARY line of its .def and the pkg-config file's library follow the major version alone
# (every 1.x release makes VY_Tool.1.0.0.dll; 2.0.0 makes VY_Tool.2.0.0.dll).
#   dll_name.sh SOURCE_DIR TOOLCHAIN_FILE
# shellcheck source=tests/dist/lib.sh
source "$(dirname "$0")/lib.sh"
source_dir=$1 toolchain=$2
clean_clone "$source_dir"
for case in 1.0.1:1.0.0 1.3.0:1.0.0 1.3.7:1.0.0 2.0.0:2.0.0; do
  version=${case%:*} interface=${case#*:}
  IFS=. read -r major minor patch <<<"$version"
  sed -i -e "s/^#define VY_TOOL_VERSION_MAJOR .*/#define VY_TOOL_VERSION_MAJOR $major/" \
    -e "s/^#define VY_TOOL_VERSION_MINOR .*/#define VY_TOOL_VERSION_MINOR $minor/" \
    -e "s/^#define VY_TOOL_VERSION_PATCH .*/#define VY_TOOL_VERSION_PATCH $patch/" \
    "$clone/include/VY_Tool.h"
  build=$work/build-$version
  step cmake -G Ninja -S "$clone" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DVY_BUILD_TESTS=OFF -DVY_BUILD_EXAMPLES=OFF
  dll=VY_Tool.$interface.dll
  library=$(sed -n 's/^LIBRARY //p' "$build/VY_Tool.def")
  [ "$library" = "\"$dll\"" ] || fail "$version: the .def says LIBRARY $library, not \"$dll\""
  made=$(sed -n 's|^  TARGET_FILE = bin/\(VY_Tool\..*\.dll\)$|\1|p' "$build/build.ninja" | sort -u)
  [ "$made" = "$dll" ] || fail "$version: the build makes '$made', not $dll"
  grep -q "^Libs: .* -lVY_Tool\.$interface\$" "$build/VY_Tool.pc" ||
    fail "$version: VY_Tool.pc links $(sed -n 's/^Libs: //p' "$build/VY_Tool.pc")"
  grep -q "^Version: $version\$" "$build/VY_Tool.pc" || fail "$version: VY_Tool.pc has another version"
  echo "version $version: $dll, LIBRARY $library"
done
