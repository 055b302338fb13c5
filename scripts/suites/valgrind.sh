# Valgrind's memcheck over the native test suites: a debug build without sanitizers, each test
# program run under valgrind. Any invalid access, use of uninitialised memory or leak fails it.
# The fuzz replays also run the corpora that the fuzz suite grew (build/fuzz/run/corpus), when
# it ran before: memcheck sees uses of uninitialised memory, which the fuzzers' sanitizers do
# not.
set -euo pipefail
source scripts/lib/common.sh
cmake --preset debug
cmake --build --preset debug

out=build/debug/valgrind
rm -rf "$out"
mkdir -p "$out"
bin=$PWD/build/debug/bin
# "name<TAB>command line" for every test that ctest knows.
mapfile -t tests < <(ctest --preset debug -N -V 2>/dev/null | awk '
  /^[0-9]+: Test command: / { sub(/^[0-9]+: Test command: /, ""); command = $0; next }
  /^ *Test *#[0-9]+: / { sub(/^ *Test *#[0-9]+: /, ""); print $0 "\t" command }')
[ ${#tests[@]} -gt 0 ] || { echo "valgrind: no tests" >&2; exit 1; }

# One "name<TAB>command line" entry of the list above.
run_test() {
  local name=${1%%$'\t'*} command=${1#*$'\t'} program
  read -r program _ <<<"$command"
  if [[ $program != "$bin"/* ]]; then
    echo "a script run by $(basename "$program"), not a test program of this build" >"$out/$name.skip"
    return 0
  fi
  # A program built with a sanitizer runtime cannot run under valgrind.
  if nm "$program" 2>/dev/null | grep -qE ' (__asan_init|__tsan_init|__msan_init)$'; then
    echo "built with a sanitizer runtime" >"$out/$name.skip"
    return 0
  fi
  if [[ $name == fuzz_replay_* ]] && [ -d "build/fuzz/run/corpus/fuzz_${name#fuzz_replay_}" ]; then
    command="$command $PWD/build/fuzz/run/corpus/fuzz_${name#fuzz_replay_}"
  fi
  local rc=0
  # shellcheck disable=SC2086 # the command line is split as ctest splits it
  (cd build/debug && valgrind --error-exitcode=1 --leak-check=full \
     --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
     --track-origins=yes --suppressions="$OLDPWD/tests/valgrind.supp" --quiet \
     $command) >"$out/$name.log" 2>&1 || rc=$?
  echo "$rc" >"$out/$name.rc"
}

vy_run_parallel run_test "${tests[@]}"

status=0
for test in "${tests[@]}"; do
  name=${test%%$'\t'*}
  if [ -f "$out/$name.skip" ]; then
    echo "valgrind: $name skipped: $(cat "$out/$name.skip")"
  elif [ "$(cat "$out/$name.rc" 2>/dev/null || echo 1)" = 0 ]; then
    echo "valgrind: $name clean"
  else
    status=1
    echo "valgrind: $name FAILED (log $out/$name.log):"
    grep -E '^==[0-9]+==' "$out/$name.log" | head -60 || tail -40 "$out/$name.log"
  fi
done
exit $status
