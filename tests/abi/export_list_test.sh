#!/usr/bin/env bash
# The export list's guard: configure accepts the list as it stands and one with a new export
# appended, and refuses every list that would move or lose an ordinal a host may rely on.
#   export_list_test.sh CMAKE SOURCE_DIR
set -euo pipefail
cmake=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
released=$source/cmake/exports_released.txt
failed=0

# check NAME EXPECTED EDIT [REASON]: the list after the sed script EDIT is accepted, or refused
# with a message that holds REASON.
check() {
  local name=$1 expected=$2 edit=$3 reason=${4:-} outcome
  sed -e "$edit" "$source/cmake/exports.txt" >"$work/$name.txt"
  if "$cmake" -DVY_EXPORT_LIST="$work/$name.txt" -DVY_RELEASED_LIST="$released" \
    -P "$source/cmake/export_list.cmake" >"$work/$name.log" 2>&1; then
    outcome=accept
  else
    outcome=refuse
  fi
  if [ "$outcome" != "$expected" ] || ! tr -s ' \n' '  ' <"$work/$name.log" | grep -qF -- "$reason"; then
    echo "FAIL: $name: expected $expected${reason:+ ($reason)}, got $outcome:"
    cat "$work/$name.log"
    failed=1
  else
    echo "ok: $name: $outcome${reason:+ ($reason)}"
  fi
}

count=$(grep -c '@' "$released")
check as_it_stands accept ''
check new_export_appended accept "\$a VYNewExport @$((count + 1))"
check sorted_otherwise accept '1!G;h;$!d'
check renumbered refuse 's/^VYCallStdFree @1$/VYCallStdFree @99/' 'ordinals are not 1..'
check moved_to_the_end refuse "/^VYCallStdFree /d; \$a VYCallStdFree @$((count + 1))" \
  'ordinals are not 1..'
check two_swapped refuse \
  's/^VYCallStdFree @1$/VYCallStdFree @2/; s/^VYCharArrayToInt @2$/VYCharArrayToInt @1/' \
  'VYCallStdFree was released at ordinal 1, not 2'
check ordinal_twice refuse "\$a VYNewExport @1" 'ordinal 1 is given twice'
check name_twice refuse "\$a VYCallStdFree @$((count + 1))" 'VYCallStdFree is listed twice'
check released_removed refuse \
  "/^VYCallStdFree /d; s/^VYfopen @$count\$/VYfopen @1/" \
  'the released export VYCallStdFree (@1) is missing'
check gap refuse "\$a VYNewExport @$((count + 2))" "ordinals are not 1..$((count + 1))"
check new_export_inserted refuse 's/^VYCharArrayToInt @2$/VYAaaNew @2\nVYCharArrayToInt @3/' \
  'ordinal 3 is given twice'
check not_a_c_name refuse "\$a VY-Bad @$((count + 1))" 'is not "NAME @ORDINAL"'
check no_ordinal refuse "\$a VYNewExport" 'is not "NAME @ORDINAL"'
exit $failed
