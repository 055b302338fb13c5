#!/usr/bin/env bash
# An MSVC-style host of the installed VY_Tool.lib: msvc/host.c compiled by clang-cl for
# i686-pc-windows-msvc or x86_64-pc-windows-msvc (the build's architecture: 32 or 64 bits) and
# linked by lld-link with its defaults (so /SAFESEH on x86), then run under Wine. No MSVC
# runtime or Windows SDK is needed: the host has no C runtime, and its KERNEL32 import library
# is made here from msvc/kernel32.def.
#   msvc_host.sh direct|cmake BUILD_DIR SOURCE_DIR WINE EXPORTS_TXT VERSION BITS
#     direct: clang-cl and lld-link called by hand;
#     cmake:  a CMake project with clang-cl, whose find_package(VY_Tool) must give VY_Tool.lib.
# shellcheck source=tests/dist/lib.sh
source "$(dirname "$0")/lib.sh"
mode=$1 build=$2 source=$3 exports=$5 version=$6 bits=$7
export VY_WINE=$4
dll=VY_Tool.$version.dll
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
# x86-64 has no stdcall decoration: its names lose the argument sizes.
[ "$bits" = 32 ] || sed -i 's/@[0-9]*$//' kernel32.def
step llvm-dlltool -m $machine -k -d kernel32.def -l kernel32.lib

if [ "$mode" = direct ]; then
  cp "$prefix/include/VY_Tool.h" include/
  step ./clang-cl --target=$target /nologo /W4 /WX /O2 /GS- /Zl /X -Iinclude \
    /c host.c /Fohost.obj
  cp "$lib" .
  step lld-link /nologo /subsystem:console /entry:host_entry /nodefaultlib /out:msvc_host.exe \
    host.obj VY_Tool.lib kernel32.lib
  exe=$host/msvc_host.exe
else
  step cmake -G Ninja -S . -B cmake-build -DCMAKE_TOOLCHAIN_FILE=toolchain-clang-cl.cmake \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" -DVY_KERNEL32_LIB="$host/kernel32.lib" \
    -DVY_MSVC_TARGET=$target
  step cmake --build cmake-build -v
  grep -q 'VY_Tool\.lib' "$work/step.log" || fail "the host was not linked with VY_Tool.lib"
  exe=$host/cmake-build/msvc_host.exe
fi

cp "$prefix/bin/$dll" "$(dirname "$exe")/"
run_wine "$exe"
