#!/usr/bin/env bash
# The DLL, read on the build machine: it is an image for the given processor (i386 or
# x86-64), its export table holds exactly the listed names, each at its listed ordinal, it
# imports only system DLLs, it carries no TLS directory and no C runtime start-up, it prints
# through msvcrt.dll's own formatter, and its version resource is VERSION.0 with product name,
# description and the copyright notice.
#   check_dll.sh DLL EXPORTS_TXT OBJDUMP WINDRES NOTICE_SOURCE NM VERSION MACHINE
set -euo pipefail
dll=$1 exports=$2 objdump=$3 windres=$4 notice_source=$5 nm=$6 version=$7 machine=$8
failed=0
fail() { echo "FAIL: $*"; failed=1; }

dump=$("$objdump" -p "$dll")
# The list's "NAME @ORDINAL" lines, as "ORDINAL NAME" in ordinal order.
expected=$(awk '!/^[[:space:]]*(#|$)/ { sub(/^@/, "", $2); print $2, $1 }' "$exports" | sort -n)
count=$(wc -l <<<"$expected")

# The processor, and the name of the library's entry point: x86 decorates a stdcall routine's
# symbol (a leading underscore and the size of its arguments), x86-64 decorates nothing.
case $machine in
  i386) entry=_DllMainCRTStartup@12 ;;
  x86-64) entry=DllMainCRTStartup ;;
  *) echo "no machine $machine" && exit 1 ;;
esac
grep -q "file format pei-$machine\$" <<<"$dump" || fail "not a $machine image: $(grep -m1 'file format' <<<"$dump")"

# Export table: ordinal base 1, as many address entries as names, each name at its ordinal.
grep -q 'Ordinal Base[[:space:]]*1$' <<<"$dump" || fail "ordinal base is not 1"
addresses=$(sed -n 's/^[[:space:]]*Export Address Table[[:space:]]*\([0-9a-fA-F]*\)$/\1/p' <<<"$dump" | head -1)
[ $((16#$addresses)) -eq "$count" ] || fail "export address table has $((16#$addresses)) entries, not $count"
actual=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" |
  sed -n 's/^[[:space:]]*\[[[:space:]]*\([0-9]*\)\][[:space:]]*\([^[:space:]]*\)$/\1 \2/p' |
  awk '{ print $1 + 1, $2 }')
if [ "$actual" != "$expected" ]; then
  fail "exported names and ordinals differ (< DLL, > list):"
  diff <(echo "$actual") <(echo "$expected") || true
fi

# Imports: these system DLLs, each of them, and no other; the compiler's runtimes are linked in
# (ntdll.dll: the native file services of the recursive delete's walk by handle).
system_dlls='kernel32.dll msvcrt.dll ntdll.dll'
imports=$(sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' <<<"$dump")
[ -n "$imports" ] || fail "no imported DLLs found"
for name in $imports; do
  lower=$(tr 'A-Z' 'a-z' <<<"$name")
  grep -qwF -- "$lower" <<<"$system_dlls" || fail "imports $name, which is not one of KERNEL32, msvcrt, ntdll"
done
imported=$(tr 'A-Z ' 'a-z\n' <<<"$imports" | sort -u | tr '\n' ' ')
[ "$imported" = "$system_dlls " ] || fail "imports $imported, not each of $system_dlls"
# The names imported from one DLL, one a line.
imported_from() {
  awk -v dll="$1" '
    /^[[:space:]]*DLL Name:/ { inside = (tolower($3) == tolower(dll)); next }
    inside && /^[[:space:]]*$/ { inside = 0 }
    inside && $1 ~ /^[0-9a-f]+$/ && NF >= 3 { print $3 }' <<<"$dump"
}
msvcrt_names=$(imported_from msvcrt.dll)

# No TLS directory (an empty entry is none): with one, the loader refuses
# DisableThreadLibraryCalls and calls the entry point on every thread start and end.
tls=$(sed -n 's/^Entry 9 \([0-9a-fA-F]*\) \([0-9a-fA-F]*\) Thread Storage Directory.*/\1 \2/p' <<<"$dump")
[ -n "$tls" ] || fail "no data directory entry for TLS found"
grep -Eqx '0+ 0+' <<<"$tls" || fail "the DLL has a TLS directory ($tls)"

# No C runtime start-up: nothing runs static constructors or atexit handlers in this DLL, so
# none may exist, and no thread-local data either.
symbols=$("$nm" "$dll" | awk '{ print $NF }')
grep -qx "$entry" <<<"$symbols" || fail "no symbol table, or no entry point $entry of the library's own"
found=$(grep -E '_GLOBAL__sub_[ID]_|__emutls|^_?_tls_used$|__cxa_atexit|^_?atexit$|_mingw_CRTStartup$|^_?DllMain(@12)?$' <<<"$symbols" | tr '\n' ' ' || true)
[ -z "$found" ] || fail "C runtime start-up or thread-local data in the DLL: $found"
for name in _initterm _amsg_exit atexit _onexit __dllonexit _register_onexit_function _crt_atexit; do
  if grep -qx "$name" <<<"$msvcrt_names"; then fail "imports $name from msvcrt.dll (C runtime start-up)"; fi
done

# Trace lines through msvcrt.dll's own printf family, not the toolchain's formatter.
grep -Eqx 'v?printf' <<<"$msvcrt_names" || fail "imports neither printf nor vprintf from msvcrt.dll"
formatter=$(grep -E '^_*(mingw_(v?f?printf|pformat)|pformat)' <<<"$symbols" | tr '\n' ' ' || true)
[ -z "$formatter" ] || fail "the toolchain's formatter is linked in: $formatter"

# Version resource.
rc=$("$windres" -i "$dll" -O rc)
value() { sed -n "s/^[[:space:]]*VALUE \"$1\", \"\(.*\)\"$/\1/p" <<<"$rc"; }
numbers="${version//./, }, 0"
grep -Eq "FILEVERSION[[:space:]]+$numbers\$" <<<"$rc" || fail "FILEVERSION is not $numbers"
grep -Eq "PRODUCTVERSION[[:space:]]+$numbers\$" <<<"$rc" || fail "PRODUCTVERSION is not $numbers"
[ "$(value FileVersion)" = "$version.0" ] || fail "FileVersion is '$(value FileVersion)'"
[ "$(value ProductVersion)" = "$version.0" ] || fail "ProductVersion is '$(value ProductVersion)'"
[ "$(value InternalName)" = "$(basename "$dll" .dll)" ] || fail "InternalName is '$(value InternalName)'"
[ "$(value ProductName)" = VY_Tool ] || fail "ProductName is '$(value ProductName)'"
[ -n "$(value FileDescription)" ] || fail "no FileDescription"
copyright=$(value LegalCopyright)
# The notice as frame/notice.h spells it (its two #define lines joined).
authors=$(sed -n 's/^#define VY_TOOL_AUTHORS "\(.*\)"$/\1/p' "$notice_source")
notice=$(sed -n 's/^#define VY_TOOL_NOTICE "\(.*\)" VY_TOOL_AUTHORS "\(.*\)"$/\1'"$authors"'\2/p' "$notice_source")
[ -n "$authors" ] && [ -n "$notice" ] || fail "no notice read from $notice_source"
[ "$(value CompanyName)" = "$authors" ] || fail "CompanyName is '$(value CompanyName)'"
[ ${#notice} -eq 48 ] || fail "no 48-character notice found in $notice_source"
[ "$copyright" = "$notice" ] || fail "LegalCopyright '$copyright' is not the notice '$notice'"
[ "$(value OriginalFilename)" = "$(basename "$dll")" ] || fail "OriginalFilename is '$(value OriginalFilename)'"

[ $failed -eq 0 ] && echo "$machine image; $count exports at ordinals 1..$count; imports: $(echo $imports); no TLS directory; version $version.0"
exit $failed
