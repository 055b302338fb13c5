# The libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer). Each target
# runs its seed corpus (fuzz/corpus/<target>/), then fuzzes for a bounded time; the
# suite fails on any finding (a crash, a leak, a sanitizer report or a broken property).
#
#   VY_FUZZ_SECONDS   seconds of fuzzing per target (default 25)
#   VY_FUZZ_TARGETS   the targets to run, e.g. "fuzz_utf fuzz_split" (default: all)
#   VY_FUZZ_KEEP=1    keep the corpus grown by earlier runs in build/fuzz/run/corpus
set -euo pipefail
source scripts/lib/common.sh
seconds=${VY_FUZZ_SECONDS:-25}
cmake --preset fuzz
cmake --build --preset fuzz

out=build/fuzz/run
mkdir -p "$out"
if [ -n "${VY_FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$VY_FUZZ_TARGETS"
else
  mapfile -t targets < <(find build/fuzz/bin -maxdepth 1 -name 'fuzz_*' -type f -perm -u+x \
                           -printf '%f\n' | sort)
fi
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets built" >&2; exit 1; }

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_target() {
  local name=$1 bin=build/fuzz/bin/$1 seeds=fuzz/corpus/$1 work=$out/corpus/$1
  local findings=$out/findings/$1
  [ "${VY_FUZZ_KEEP:-0}" = 1 ] || rm -rf "$work"
  rm -rf "$findings"
  mkdir -p "$work" "$findings" "$seeds"
  # libFuzzer runs every seed (examples and past findings) before it starts to mutate.
  local rc=0
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$work" "$seeds" >"$out/$name.log" 2>&1 || rc=$?
  echo "$rc" >"$out/$name.rc"
}

vy_run_parallel run_target "${targets[@]}"

status=0
printf '%-16s %12s %10s %9s\n' target executions new-units findings | tee "$out/summary.txt"
for name in "${targets[@]}"; do
  rc=$(cat "$out/$name.rc" 2>/dev/null || echo 1)
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$name.log" | grep -o '[0-9]*$' | tail -1)
  units=$(grep -o 'stat::new_units_added: *[0-9]*' "$out/$name.log" | grep -o '[0-9]*$' | tail -1)
  found=$(find "$out/findings/$name" -type f | wc -l)
  if [ "$rc" != 0 ] && [ "$found" = 0 ]; then found=1; fi
  printf '%-16s %12s %10s %9s\n' "$name" "${execs:-?}" "${units:-?}" "$found" | tee -a "$out/summary.txt"
  if [ "$found" != 0 ]; then
    status=1
    echo "fuzz: $name FAILED; log $out/$name.log, inputs in $out/findings/$name/" >&2
    grep -E 'ERROR|check failed|SUMMARY' "$out/$name.log" | head -5 >&2 || true
  fi
done

# The Windows build replays the grown corpora under Wine, when the windows suite has set that
# build up (test-all runs it first): the same checks on the Windows platform layer.
if [ -f build/windows/CMakeCache.txt ] && command -v wine >/dev/null 2>&1; then
  vy_wine_env
  cmake --build --preset windows >/dev/null
  for exe in build/windows/bin/fuzz_replay_*.exe; do
    [ -f "$exe" ] || continue
    family=$(basename "$exe" .exe)
    family=${family#fuzz_replay_}
    corpus=$out/corpus/fuzz_$family
    [ -d "$corpus" ] || continue
    if wine "$exe" "$corpus" >"$out/windows-$family.log" 2>&1; then
      replayed=$(grep -o 'replayed [0-9]*' "$out/windows-$family.log" | grep -o '[0-9]*$')
      echo "fuzz: the Windows build passes the $replayed inputs of the fuzz_$family corpus"
    else
      status=1
      echo "fuzz: the Windows build FAILED on the corpus of fuzz_$family; log $out/windows-$family.log" >&2
      grep -B1 'check failed' "$out/windows-$family.log" | head -4 >&2 || true
    fi
  done
else
  echo "fuzz: no Windows build set up (run the windows suite first), so no replay under Wine"
fi
exit $status
