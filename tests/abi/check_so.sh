#!/usr/bin/env bash
# The dynamic symbol table of the shared library defines exactly the export names, each with
# the default symbol version VERSION_NODE (from the version script).
#   check_so.sh LIBRARY EXPORTS_TXT VERSION_NODE
set -euo pipefail
lib=$1 exports=$2 node=$3
# The version node itself shows as an absolute symbol of its own name.
symbols=$(nm -D --defined-only "$lib" | awk -v node="$node" '!($2 == "A" && $3 == node)')
defined=$(awk '{ print $NF }' <<<"$symbols" | sed 's/@.*//' | sort -u)
expected=$(sort -u "$exports")
if [ "$defined" != "$expected" ]; then
  echo "dynamic symbols of $lib differ from $exports (< library, > list):"
  diff <(echo "$defined") <(echo "$expected") || true
  exit 1
fi
unversioned=$(awk '{ print $NF }' <<<"$symbols" | grep -v "@@$node\$" || true)
if [ -n "$unversioned" ]; then
  echo "exports without the default version $node:"
  echo "$unversioned"
  exit 1
fi
# No C++ internals either: nothing mangled, weak or unique among the dynamic symbols.
if awk '{ print $2 }' <<<"$symbols" | grep -q '[^T]'; then
  echo "symbols other than functions are exported:"
  grep -v ' T ' <<<"$symbols"
  exit 1
fi
echo "$(echo "$defined" | wc -l) exported names, as listed, at version $node"
