#!/bin/sh
# Boots the Wine prefix ($WINEPREFIX) before the Windows tests: a Wine server that stays up
# between the test programs, and the prefix made (a few seconds) when it is new.
#   wine_prefix.sh WINESERVER WINEBOOT LOG
# The services that Wine starts with a prefix outlive the program that started them: their
# output goes to the log, never to ctest's pipe, which they would hold open.
wineserver=$1 wineboot=$2 log=$3
"$wineserver" -p60 </dev/null >"$log" 2>&1  # fails harmlessly when a server is up already
if ! "$wineboot" </dev/null >>"$log" 2>&1; then
  echo "wineboot failed (WINEPREFIX=${WINEPREFIX:-~/.wine}):"
  cat "$log"
  exit 1
fi
echo "Wine prefix ${WINEPREFIX:-~/.wine} is up"
