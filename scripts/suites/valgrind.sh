# Valgrind's memcheck over the native test suites: a debug build without sanitizers, each test
# program run under valgrind. Any invalid access, use of uninitialised memory or leak fails it.
set -euo pipefail
source scripts/lib/common.sh
cmake --preset debug
cmake --build --preset debug

out=build/debug/valgrind
rm -rf "$out"
mkdir -p "$out"
mapfile -t programs < <(ctest --preset debug -N -V 2>/dev/null |
                          sed -n 's/^[0-9]*: Test command: //p' | awk '{print $1}')
[ ${#programs[@]} -gt 0 ] || { echo "valgrind: no test programs" >&2; exit 1; }

run_one() {
  local program=$1 name
  name=$(basename "$program")
  # A program built with a sanitizer runtime cannot run under valgrind.
  if nm -D "$program" 2>/dev/null | grep -qE ' (__asan_init|__tsan_init|__msan_init)$'; then
    echo "skip: built with a sanitizer runtime" >"$out/$name.skip"
    return 0
  fi
  local rc=0
  (cd "$(dirname "$program")" &&
     VY_UNDER_VALGRIND=1 valgrind --error-exitcode=1 --leak-check=full --show-leak-kinds=definite,indirect,possible \
       --errors-for-leak-kinds=definite,indirect,possible --track-origins=yes --quiet \
       "./$name") >"$out/$name.log" 2>&1 || rc=$?
  echo "$rc" >"$out/$name.rc"
}

running=0
for program in "${programs[@]}"; do
  run_one "$program" &
  running=$((running + 1))
  if [ "$running" -ge "$VY_JOBS" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

status=0
for program in "${programs[@]}"; do
  name=$(basename "$program")
  if [ -f "$out/$name.skip" ]; then
    echo "valgrind: $name skipped: $(sed 's/^skip: //' "$out/$name.skip")"
  elif [ "$(cat "$out/$name.rc" 2>/dev/null || echo 1)" = 0 ]; then
    echo "valgrind: $name clean"
  else
    status=1
    echo "valgrind: $name FAILED (log $out/$name.log):"
    tail -40 "$out/$name.log"
  fi
done
exit $status
