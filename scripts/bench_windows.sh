#!/usr/bin/env bash
# Builds the Windows benchmark (32-bit, release) and runs it under Wine: the DLL's conversions
# beside the system's converter called by the host itself. Options go to the program
# (--rounds=N, --scale=F). The Wine prefix is $WINEPREFIX, or build/windows-bench/wine.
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
