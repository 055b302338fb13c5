#!/usr/bin/env bash
# The static library and a C host linked with it:
#   - the archive defines exactly the export names as global symbols (the rest is local), and
#     needs nothing of a C++ runtime or of libgcc: every symbol it needs is the C library's (on
#     Windows: an entry of the system DLLs' import libraries that the DLL itself imports from);
#   - on Windows it holds no export directive, so a host exports nothing of it;
#   - the host needs no VY_Tool shared library or DLL and exports none of the names, and it
#     runs (under the emulator, if given) in a fresh temporary folder.
#   check_static.sh ARCHIVE EXPORTS_TXT NM HOST C_COMPILER OBJDUMP [EMULATOR...]
# OBJDUMP is that of the target; C_COMPILER locates the C library or the import libraries.
set -euo pipefail
archive=$1 exports=$2 nm=$3 host=$4 cc=$5 objdump=$6
shift 6
emulator=("$@")  # a command with its arguments (qemu-user's -L root)
work=$(mktemp -d "${TMPDIR:-/tmp}/vy-static.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
differs() {
  echo "$1 (< found, > expected):"
  diff <(echo "$2") <(echo "$3") || true
  exit 1
}
windows=0
format=$("$objdump" -f "$host" | sed -n 's/.*file format //p' | head -1)
case $format in pei-* | pe-*) windows=1 ;; esac
prefix=""
[ "$format" != pei-i386 ] || prefix=_

# nm prints "value type name" for a defined symbol and "U name" for a needed one.
defined=$("$nm" -g --defined-only "$archive" | awk 'NF == 3 { print $3 }' | sed "s/^$prefix//" |
  LC_ALL=C sort)
[ "$defined" = "$(LC_ALL=C sort "$exports")" ] ||
  differs "global symbols of $(basename "$archive")" "$defined" "$(LC_ALL=C sort "$exports")"
# A sanitizer's build needs its runtime as well, which the host links the same way.
needed=$("$nm" -u "$archive" | awk 'NF == 2 { print $2 }' |
  grep -Ev '^_?__(asan|ubsan|tsan|msan|sanitizer|sancov)_' | LC_ALL=C sort -u)
cxx=$(grep -E '^_?_Z|__cxa_|__gxx_|_Unwind_|__gcc_personality|^_?__(u?(div|mod)di3|chkstk)' \
  <<<"$needed" || true)
[ -z "$cxx" ] || fail "the archive needs the C++ runtime or libgcc: $cxx"

if [ $windows = 1 ]; then
  [ -z "$("$objdump" -h "$archive" | grep -w '\.drectve' || true)" ] ||
    fail "the archive holds linker directives (exports of the DLL build)"
  # Every needed symbol is one of KERNEL32, ntdll or msvcrt (a call through __imp_, or the
  # runtime's own function by name).
  for dll in kernel32 ntdll msvcrt; do
    "$nm" -g --defined-only "$("$cc" -print-file-name=lib$dll.a)" | awk 'NF == 3 { print $3 }'
  done | LC_ALL=C sort -u >"$work/system"
  foreign=$(LC_ALL=C comm -23 <(echo "$needed") "$work/system")
  [ -z "$foreign" ] || fail "needed, but in no system import library: $foreign"
  dlls=$("$objdump" -p "$host" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' |
    LC_ALL=C sort -u)
  ! grep -q vy_tool <<<"$dlls" || fail "the host imports the DLL: $dlls"
  ! "$objdump" -p "$host" | grep -q '^\[Ordinal/Name Pointer\] Table' ||
    fail "the host has an export table"
  echo "host imports: $(echo $dlls)"
else
  libc=$("$cc" -print-file-name=libc.so.6)
  nm -D --defined-only "$libc" | awk '{ print $NF }' | sed 's/@.*//' | LC_ALL=C sort -u \
    >"$work/system"
  # The GOT's own symbol is the linker's; everything else is a libc function or object.
  foreign=$(grep -vx _GLOBAL_OFFSET_TABLE_ <<<"$needed" | LC_ALL=C comm -23 - "$work/system")
  [ -z "$foreign" ] || fail "needed, but not in $libc: $foreign"
  needs=$(readelf -d "$host" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  ! grep -q VY_Tool <<<"$needs" || fail "the host needs the shared library: $needs"
  ! nm -D --defined-only "$host" | grep -q ' VY' || fail "the host exports the library's names"
  echo "host needs: $(echo $needs)"
fi
echo "$(basename "$archive"): the $(echo "$defined" | wc -l) exports; needs $(echo "$needed" | wc -l) symbols, all of the system's"
cp "$host" "$work/"
cd "$work"
"${emulator[@]}" "./$(basename "$host")" . </dev/null
