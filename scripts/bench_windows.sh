#!/usr/bin/env bash
# Builds the Windows benchmarks (32-bit, release) and runs them under Wine: the DLL's conversions
# beside the system's converter called by the host itself, then its recursive delete beside the
# host's own FindFirstFileW/DeleteFileW loop. Options go to the conversions' program
# (--rounds=N, --scale=F); VY_BENCH_DELETE_ROUNDS sets the delete's rounds (7). The Wine prefix
# is $WINEPREFIX, or build/windows-bench/wine.
#
#   scripts/bench_windows.sh [--rounds=N] [--scale=F]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/common.sh
vy_setup_packages windows
# Quiet Wine that offers no add-ons, in a prefix of its own.
export WINEPREFIX=${WINEPREFIX:-$PWD/build/windows-bench/wine} WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
cmake --preset windows-bench
cmake --build --preset windows-bench
wineboot </dev/null >/dev/null 2>&1 || true
cpu=${VY_BENCH_CPU:-$(($(nproc) - 1))}
vy_banner "bench_windows_utf (processor $cpu, under Wine)"
taskset -c "$cpu" wine build/windows-bench/bin/bench_windows_utf.exe "$@"
vy_banner "bench_windows_delete (processor $cpu, under Wine)"
taskset -c "$cpu" wine build/windows-bench/bin/bench_windows_delete.exe \
  --rounds="${VY_BENCH_DELETE_ROUNDS:-7}"
