#!/usr/bin/env bash
# An MSVC-style host of the installed VY_Tool.lib: msvc/host.c compiled by clang-cl for
# i686-pc-windows-msvc or x86_64-pc-windows-msvc (the build's architecture: 32 or 64 bits) and
# linked by lld-link with its defaults (so /SAFESEH on x86), then run under Wine. No MSVC
# runtime or Windows SDK is needed: the host has no C runtime, and its KERNEL32 import library
# is made here from msvc/kernel32.def.
#   msvc_host.sh direct|cmake|static|cmake_static BUILD_DIR SOURCE_DIR WINE EXPORTS_TXT VERSION BITS
#                DLL_NAME NM MINGW_CC
#     direct: clang-cl and lld-link called by hand;
#     cmake:  a CMake project with clang-cl, whose find_package(VY_Tool) must give VY_Tool.lib;
#     static, cmake_static: the same with the static VY_Tool_static.lib (VY_TOOL_STATIC
#             defined; target VY_Tool::VY_Tool_static), and no DLL beside the host. Its needs
#             are linked from import libraries of KERNEL32, ntdll and msvcrt.dll made here of
#             the names it needs, each of which must be in the mingw-w64 import library of its
#             DLL (MINGW_CC finds them; NM reads them).
# shellcheck source=tests/dist/lib.sh
source "$(dirname "$0")/lib.sh"
mode=$1 build=$2 source=$3 exports=$5 version=$6 bits=$7 dll=$8 nm=$9 mingw_cc=${10}
export VY_WINE=$4
static=0
case $mode in static | cmake_static) static=1 ;; esac
case $bits in
  # The import symbols: x86 names carry the C underscore behind __imp_, x86-64 names none.
  32) target=i686-pc-windows-msvc machine=i386 imp=__imp__ coff=COFF-i386 ;;
  64) target=x86_64-pc-windows-msvc machine=i386:x86-64 imp=__imp_ coff=COFF-x86-64 ;;
  *) fail "no architecture of $bits bits" ;;
esac
for tool in clang lld-link llvm-dlltool llvm-ar llvm-readobj; do
  command -v $tool >/dev/null || skip "no $tool (Debian packages clang, lld and llvm)"
done

install_build "$build"
lib=$prefix/lib/VY_Tool.lib
[ -f "$lib" ] || fail "VY_Tool.lib is not installed"
[ -f "$prefix/lib/VY_Tool.def" ] || fail "VY_Tool.def is not installed beside VY_Tool.lib"

if [ "$mode" = direct ]; then
  # The format of the import library: every member is named after the DLL alone (no folder of
  # the build machine), and each export is one short import entry.
  members=$(llvm-ar t "$lib" | LC_ALL=C sort -u)
  [ "$members" = "$dll" ] || fail "members of VY_Tool.lib named other than $dll: $members"
  entries=$(llvm-readobj --coff-imports "$lib" | awk -v imp="$imp" '
    /^Format:/ { short = ($2 == "COFF-import-file") }
    short && index($0, "Symbol: " imp) == 1 { print substr($0, length("Symbol: " imp) + 1) }' |
    LC_ALL=C sort)
  same_listing "short import entries of VY_Tool.lib" "$entries" "$(LC_ALL=C sort "$exports")"
  # The members besides the short entries are objects of the build's architecture.
  machines=$(llvm-readobj --file-headers "$lib" | sed -n 's/^Format: //p' |
    grep -vx COFF-import-file | LC_ALL=C sort -u)
  same_listing "formats of the objects in VY_Tool.lib" "$machines" "$coff"
fi

# clang picks its MSVC-style driver from its name. clang-cl takes every argument that begins
# with a slash for an option, so it gets only relative paths.
host=$work/host
mkdir -p "$host"
cp -r "$source"/. "$host"/
ln -s "$(command -v clang)" "$host/clang-cl"
cd "$host" || exit 1
if [ $static = 1 ]; then
  # The import entries that the static library needs, each from the DLL whose mingw-w64 import
  # library has it; the host's own KERNEL32 calls join them.
  slib=$prefix/lib/VY_Tool_static.lib
  [ -f "$slib" ] || fail "VY_Tool_static.lib is not installed"
  "$nm" -u "$slib" | awk 'NF == 2 { print $2 }' | LC_ALL=C sort -u >needed
  : >placed
  for system in kernel32 ntdll msvcrt; do
    "$nm" -g --defined-only "$("$mingw_cc" -print-file-name=lib$system.a)" |
      awk 'NF == 3 { print $3 }' | LC_ALL=C sort -u >"$system.names"
    { echo "LIBRARY $system.dll"; echo EXPORTS
      [ $system != kernel32 ] || sed -n 's/^  //p' kernel32.def
      # __imp_ and, on x86, the C underscore go: the .def names the DLL's own entries (an
      # entry needed both through its import and by its name is written once).
      while read -r name; do
        if grep -qx "$name" "$system.names" && ! grep -qx "$name" placed; then
          echo "$name" >>placed
          entry=${name#__imp_}
          [ "$bits" = 64 ] || entry=${entry#_}
          echo "  $entry"
        fi
      done <needed
    } | awk '!seen[$0]++' >"$system.needs.def"
  done
  missing=$(LC_ALL=C sort -u placed | LC_ALL=C comm -23 needed -)
  [ -z "$missing" ] || fail "VY_Tool_static.lib needs what no system DLL has: $missing"
  for system in kernel32 ntdll msvcrt; do mv "$system.needs.def" "$system.def"; done
fi
# x86-64 has no stdcall decoration: its names lose the argument sizes.
[ "$bits" = 32 ] || sed -i 's/@[0-9]*$//' kernel32.def
step llvm-dlltool -m $machine -k -d kernel32.def -l kernel32.lib
system_libs=kernel32.lib
if [ $static = 1 ]; then
  for system in ntdll msvcrt; do
    step llvm-dlltool -m $machine -k -d $system.def -l $system.lib
  done
  system_libs="kernel32.lib ntdll.lib msvcrt.lib"
fi

if [ "$mode" = direct ] || [ "$mode" = static ]; then
  cp "$prefix/include/VY_Tool.h" include/
  linked=VY_Tool.lib define=""
  [ $static = 0 ] || linked=VY_Tool_static.lib define=-DVY_TOOL_STATIC
  step ./clang-cl --target=$target /nologo /W4 /WX /O2 /GS- /Zl /X -Iinclude $define \
    /c host.c /Fohost.obj
  cp "$prefix/lib/$linked" .
  # shellcheck disable=SC2086
  step lld-link /nologo /subsystem:console /entry:host_entry /nodefaultlib /out:msvc_host.exe \
    host.obj $linked $system_libs
  exe=$host/msvc_host.exe
else
  linked=VY_Tool.lib
  [ $static = 0 ] || linked=VY_Tool_static.lib
  step cmake -G Ninja -S . -B cmake-build -DCMAKE_TOOLCHAIN_FILE=toolchain-clang-cl.cmake \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" \
    -DVY_SYSTEM_LIBS="${system_libs// /;}" -DVY_STATIC=$static -DVY_MSVC_TARGET=$target \
    -DCMAKE_EXE_LINKER_FLAGS=/libpath:"$host"
  step cmake --build cmake-build -v
  grep -q "${linked//./\\.}" "$work/step.log" || fail "the host was not linked with $linked"
  exe=$host/cmake-build/msvc_host.exe
fi

if [ $static = 1 ]; then
  imports=$(llvm-readobj --coff-imports "$exe" | sed -n 's/^  Name: //p' | tr 'A-Z' 'a-z')
  ! grep -q vy_tool <<<"$imports" || fail "the static host imports the DLL"
  echo "host imports: $(echo $imports)"
else
  cp "$prefix/bin/$dll" "$(dirname "$exe")/"
fi
run_wine "$exe"
