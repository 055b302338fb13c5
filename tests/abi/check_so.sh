#!/usr/bin/env bash
# The dynamic symbol table of the shared library defines exactly the export names, each a
# global function with the default symbol version VERSION_NODE (from the version script). The
# types come from the ELF symbol table itself (readelf), not from nm's letters: on some ABIs nm
# shows functions as data (aarch64 tags them by the section they live in).
#   check_so.sh LIBRARY EXPORTS_TXT VERSION_NODE
set -euo pipefail
lib=$1 exports=$2 node=$3
# Num: Value Size Type Bind Vis Ndx Name [(version index)]; the defined global ones only (the
# aarch64 linker also puts local section symbols there, which no one can bind to). The version
# node itself shows as an absolute symbol of its own name.
symbols=$(LC_ALL=C readelf -W --dyn-syms "$lib" |
  awk -v node="$node" '$1 ~ /^[0-9]+:$/ && $5 != "LOCAL" && $7 != "UND" &&
                         !($7 == "ABS" && $8 == node) {
                         print $4, $5, $8 }')
defined=$(awk '{ print $3 }' <<<"$symbols" | sed 's/@.*//' | sort -u)
expected=$(sort -u "$exports")
if [ "$defined" != "$expected" ]; then
  echo "dynamic symbols of $lib differ from $exports (< library, > list):"
  diff <(echo "$defined") <(echo "$expected") || true
  exit 1
fi
unversioned=$(awk '{ print $3 }' <<<"$symbols" | grep -v "@@$node\$" || true)
if [ -n "$unversioned" ]; then
  echo "exports without the default version $node:"
  echo "$unversioned"
  exit 1
fi
# No C++ internals either: nothing but global functions among the dynamic symbols (no data,
# nothing weak or unique).
others=$(awk '!($1 == "FUNC" && $2 == "GLOBAL")' <<<"$symbols")
if [ -n "$others" ]; then
  echo "symbols other than global functions are exported (type, binding, name):"
  echo "$others"
  exit 1
fi
echo "$(echo "$defined" | wc -l) exported names, as listed, at version $node, every one a function"
