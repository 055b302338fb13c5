#!/usr/bin/env bash
# The DLL, read on the build machine: its export table holds exactly the listed names at
# ordinals 1.. in list order, it imports only system DLLs, and its version resource is 1.0.0.0
# with product name, description and the copyright notice.
#   check_dll.sh DLL EXPORTS_TXT OBJDUMP WINDRES NOTICE_SOURCE
set -euo pipefail
dll=$1 exports=$2 objdump=$3 windres=$4 notice_source=$5
failed=0
fail() { echo "FAIL: $*"; failed=1; }

dump=$("$objdump" -p "$dll")
count=$(wc -l <"$exports")

# Export table: ordinal base 1, as many address entries as names, each name at its ordinal.
grep -q 'Ordinal Base[[:space:]]*1$' <<<"$dump" || fail "ordinal base is not 1"
addresses=$(sed -n 's/^[[:space:]]*Export Address Table[[:space:]]*\([0-9a-fA-F]*\)$/\1/p' <<<"$dump" | head -1)
[ $((16#$addresses)) -eq "$count" ] || fail "export address table has $((16#$addresses)) entries, not $count"
actual=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" |
  sed -n 's/^[[:space:]]*\[[[:space:]]*\([0-9]*\)\][[:space:]]*\([^[:space:]]*\)$/\1 \2/p' |
  awk '{ print $1 + 1, $2 }')
expected=$(awk '{ print NR, $1 }' "$exports")
if [ "$actual" != "$expected" ]; then
  fail "exported names and ordinals differ (< DLL, > list):"
  diff <(echo "$actual") <(echo "$expected") || true
fi

# Imports: system DLLs only; the compiler's runtimes are linked in.
allowed='^(kernel32|msvcrt|shell32|user32|advapi32|ole32|ntdll)\.dll$'
imports=$(sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' <<<"$dump")
[ -n "$imports" ] || fail "no imported DLLs found"
for name in $imports; do
  lower=$(tr 'A-Z' 'a-z' <<<"$name")
  grep -Eq "$allowed" <<<"$lower" || fail "imports $name, which is not a system DLL"
done

# Version resource.
rc=$("$windres" -i "$dll" -O rc)
value() { sed -n "s/^[[:space:]]*VALUE \"$1\", \"\(.*\)\"$/\1/p" <<<"$rc"; }
grep -Eq 'FILEVERSION[[:space:]]+1, 0, 0, 0' <<<"$rc" || fail "FILEVERSION is not 1.0.0.0"
grep -Eq 'PRODUCTVERSION[[:space:]]+1, 0, 0, 0' <<<"$rc" || fail "PRODUCTVERSION is not 1.0.0.0"
[ "$(value FileVersion)" = 1.0.0.0 ] || fail "FileVersion is '$(value FileVersion)'"
[ "$(value ProductVersion)" = 1.0.0.0 ] || fail "ProductVersion is '$(value ProductVersion)'"
[ "$(value ProductName)" = VY_Tool ] || fail "ProductName is '$(value ProductName)'"
[ -n "$(value FileDescription)" ] || fail "no FileDescription"
copyright=$(value LegalCopyright)
notice=$(sed -n 's/^constexpr char kCopyright\[\] = "\(.*\)";$/\1/p' "$notice_source")
[ ${#notice} -eq 48 ] || fail "no 48-character notice found in $notice_source"
[ "$copyright" = "$notice" ] || fail "LegalCopyright '$copyright' is not the notice '$notice'"
[ "$(value OriginalFilename)" = "$(basename "$dll")" ] || fail "OriginalFilename is '$(value OriginalFilename)'"

[ $failed -eq 0 ] && echo "$count exports at ordinals 1..$count; imports: $(echo $imports); version 1.0.0.0"
exit $failed
