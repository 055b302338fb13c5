#!/usr/bin/env bash
# Builds the Windows benchmarks (release) for the 32-bit DLL and, where its toolchain is
# installed, the 64-bit one, and runs every program under Wine, pinned to one processor
# (VY_BENCH_CPU, default the last one; the Wine server too): each family of the DLL beside a host that does the same
# work itself with the system's services and msvcrt, in the same process. Options go to every
# program (--rounds=N, --scale=F, --filter=TEXT, --list). The Wine prefixes are
# build/windows-bench/wine and build/windows64-bench/wine (or $WINEPREFIX, for the 32-bit one).
#
#   scripts/bench_windows.sh [--rounds=N] [--scale=F] [--filter=TEXT]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/common.sh
vy_setup_packages windows
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cpu=${VY_BENCH_CPU:-$(($(nproc) - 1))}
builds=(windows-bench)
if [ -z "$(vy_missing_for_suite windows64)" ]; then
  builds+=(windows64-bench)
else
  echo "bench_windows: no 64-bit run; missing packages: $(vy_missing_for_suite windows64)"
fi
for build in "${builds[@]}"; do
  cmake --preset "$build" >/dev/null
  cmake --build --preset "$build"
done
for build in "${builds[@]}"; do
  # Quiet Wine that offers no add-ons, in a prefix of its own for each width.
  if [ "$build" = windows-bench ]; then
    export WINEARCH=win32 WINEPREFIX=${WINEPREFIX:-$PWD/build/$build/wine}
  else
    export WINEARCH=win64 WINEPREFIX=$PWD/build/$build/wine
  fi
  # The Wine server starts here and keeps this affinity: it runs on the benchmarks' processor
  # too, so that no other work on the machine lands between a program and its server.
  wineserver -k 2>/dev/null || true
  taskset -c "$cpu" wineboot </dev/null >/dev/null 2>&1 || true
  for program in build/"$build"/bin/bench_windows_*.exe; do
    vy_banner "$(basename "$program") ($build, processor $cpu, under Wine)"
    taskset -c "$cpu" wine "$program" "$@"
  done
  wineserver -k 2>/dev/null || true
done
