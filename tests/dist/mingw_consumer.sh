#!/usr/bin/env bash
# A MinGW cross host of the installed Windows tree, built on this machine and run under Wine:
#   find_package:   CMake with the project's toolchain file and the caller's CMAKE_PREFIX_PATH;
#   find_root_path: the same with the caller's own CMAKE_FIND_ROOT_PATH instead, which the
#                   toolchain file must keep;
#   pkg-config:     the cross compiler with the flags of the installed VY_Tool.pc;
#   static_find_package, static_pkg-config: the same two with the static library (the target
#                   VY_Tool::VY_Tool_static; pkg-config --static VY_Tool_static), run with no
#                   DLL beside it.
# The toolchain file and the compiler are those of the build's architecture (BITS: 32 or 64).
#   mingw_consumer.sh MODE BUILD_DIR CONSUMER_SOURCE_DIR TOOLCHAIN_FILE WINE C_COMPILER VERSION
#                     BITS
# shellcheck source=tests/dist/lib.sh
source "$(dirname "$0")/lib.sh"
mode=$1 build=$2 consumer=$3 toolchain=$4 cc=$6 version=$7 bits=$8
export VY_WINE=$5
install_build "$build"
host=$work/host
static=0
case $mode in
  static_*)
    static=1 mode=${mode#static_}
    ;;
esac
case $mode in
  find_package | find_root_path)
    [ "$mode" = find_package ] && where=-DCMAKE_PREFIX_PATH="$prefix" ||
      where=-DCMAKE_FIND_ROOT_PATH="$prefix"
    step cmake -G Ninja -S "$consumer" -B "$host" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=Release "$where" -DCONSUMER_STATIC=$static
    found=$(sed -n 's/^VY_Tool_DIR:PATH=//p' "$host/CMakeCache.txt")
    [ "$found" = "$prefix/lib/cmake/VY_Tool" ] || fail "found the package in '$found'"
    step cmake --build "$host" -v
    if [ $static = 1 ]; then
      grep -q "lib/libVY_Tool\.a" "$work/step.log" ||
        fail "the host was not linked with the static library"
      grep -q -- "-DVY_TOOL_STATIC" "$work/step.log" || fail "VY_TOOL_STATIC was not defined"
    else
      grep -q "libVY_Tool\.$version\.dll\.a" "$work/step.log" ||
        fail "the host was not linked with the MinGW import library"
    fi
    exe=$host/consumer.exe
    if [ "$mode" = find_package ]; then
      # The package is this tree's: a host of the other architecture finds it unsuitable (and
      # searches on), a host of this one takes it.
      cat >"$work/version.cmake" <<EOF
set(PACKAGE_FIND_VERSION 1.0)
set(PACKAGE_FIND_VERSION_MAJOR 1)
include("$prefix/lib/cmake/VY_Tool/VY_ToolConfigVersion.cmake")
message("[\${PACKAGE_VERSION_COMPATIBLE}] [\${PACKAGE_VERSION_UNSUITABLE}]")
EOF
      for size in 4 8; do
        verdict=$(cmake -DCMAKE_SIZEOF_VOID_P=$size -P "$work/version.cmake" 2>&1)
        expected="[TRUE] [TRUE]"
        [ $((size * 8)) -ne "$bits" ] || expected="[TRUE] []"
        [ "$verdict" = "$expected" ] ||
          fail "the package's version file answers '$verdict' to a host of $((size * 8)) bits"
      done
    fi
    ;;
  pkg-config)
    command -v pkg-config >/dev/null || skip "pkg-config is not installed"
    mkdir -p "$host"
    # Only the installed tree: no .pc file of the build machine may answer.
    module=VY_Tool static_flag=""
    [ $static = 0 ] || module=VY_Tool_static static_flag=--static
    # shellcheck disable=SC2086
    flags=$(PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH='' pkg-config $static_flag \
      --cflags --libs $module) || fail "pkg-config does not find $module in $prefix"
    # shellcheck disable=SC2086
    step "$cc" -Wall -Wextra -Werror "$consumer/main.c" -o "$host/consumer.exe" $flags
    exe=$host/consumer.exe
    ;;
  *) fail "no mode $mode" ;;
esac
if [ $static = 1 ]; then
  ! "${cc%gcc*}objdump" -p "$exe" | grep -qi 'DLL Name: VY_Tool' || fail "the host imports the DLL"
else
  cp "$prefix/bin/"VY_Tool.*.dll "$host/"
fi
run_wine "$exe"
