# The libFuzzer targets (clang, ASan + UBSan), each a ctest test that runs its seeds and then
# fuzzes for VY_FUZZ_SECONDS (a cache variable of build/fuzz); any finding fails it. Then what
# each target did, from ctest's log.
cd "$(dirname "$0")/../.." && source scripts/lib/common.sh || exit
cmake --workflow --preset fuzz
status=$?
printf '%-14s %12s %10s\n' target executions new-units
awk '/^[0-9]+\/[0-9]+ Test: fuzz_/ { name = $3 }
     /^stat::number_of_executed_units:/ { runs[name] = $2 }
     /^stat::new_units_added:/ { units[name] = $2 }
     END { for (name in runs) printf "%-14s %12s %10s\n", name, runs[name], units[name] }' \
  build/fuzz/Testing/Temporary/LastTest.log | sort
exit $status
