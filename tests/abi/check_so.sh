#!/usr/bin/env bash
# The dynamic symbol table of the shared library defines exactly the export names.
#   check_so.sh LIBRARY EXPORTS_TXT
set -euo pipefail
lib=$1 exports=$2
defined=$(nm -D --defined-only "$lib" | awk '{ print $NF }' | sed 's/@.*//' | sort -u)
expected=$(sort -u "$exports")
if [ "$defined" != "$expected" ]; then
  echo "dynamic symbols of $lib differ from $exports (< library, > list):"
  diff <(echo "$defined") <(echo "$expected") || true
  exit 1
fi
# No C++ internals either: nothing mangled, weak or unique among the dynamic symbols.
if nm -D --defined-only "$lib" | awk '{ print $2 }' | grep -q '[^T]'; then
  echo "symbols other than functions are exported:"
  nm -D --defined-only "$lib" | grep -v ' T '
  exit 1
fi
echo "$(echo "$defined" | wc -l) exported names, as listed"
