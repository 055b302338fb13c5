#!/usr/bin/env bash
# Builds the benchmarks (native, release) and runs them; each prints its figures beside a
# baseline measured in the same run.
#
#   scripts/bench.sh [benchmark-program ...]   (default: all of them)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/common.sh
vy_setup_packages bench
cmake --preset bench
cmake --build --preset bench
programs=("$@")
[ ${#programs[@]} -gt 0 ] || mapfile -t programs < <(find build/bench/bin -maxdepth 1 -name 'bench_*' -type f -perm -u+x | sort)
for program in "${programs[@]}"; do
  vy_banner "$(basename "$program")"
  "$program" --benchmark_counters_tabular=true
done
# The Windows build's own benchmark, under Wine, where its toolchain is installed.
if [ -z "$(vy_missing_for_suite windows)" ]; then
  bash scripts/bench_windows.sh
fi
