#!/usr/bin/env bash
# Builds the benchmarks (native, release) and runs them, each pinned to one processor
# (VY_BENCH_CPU, default the last one); each prints its figures beside its baselines and the
# machine's limit, measured in the same run, and Google Benchmark's table of the library's time
# and ratios. Arguments after the programs go to each of them: the harness's --rounds and
# --scale, and Google Benchmark's options (--benchmark_filter, --benchmark_list_tests,
# --benchmark_format=json, --benchmark_out=FILE). Run without programs, it ends with the Windows
# build's benchmark under Wine (scripts/bench_windows.sh) where the Windows toolchain is there.
#
#   scripts/bench.sh [benchmark-program ...] [-- --benchmark_filter=REGEX --rounds=N --scale=F]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/common.sh
vy_setup_packages bench
cmake --preset bench
cmake --build --preset bench
programs=() options=()
while [ $# -gt 0 ]; do
  if [ "$1" = -- ]; then
    shift
    options=("$@")
    break
  fi
  programs+=("$1")
  shift
done
all=$([ ${#programs[@]} -eq 0 ] && echo 1 || true)
[ ${#programs[@]} -gt 0 ] || mapfile -t programs < <(find build/bench/bin -maxdepth 1 -name 'bench_*' -type f -perm -u+x | sort)
cpu=${VY_BENCH_CPU:-$(($(nproc) - 1))}
for program in "${programs[@]}"; do
  vy_banner "$(basename "$program") (processor $cpu)"
  taskset -c "$cpu" "$program" "${options[@]}"
done
# With every benchmark, the Windows build's own too, under Wine, where its toolchain is installed.
if [ -n "$all" ] && [ -z "$(vy_missing_for_suite windows)" ]; then
  bash scripts/bench_windows.sh "${options[@]}"
fi
