#!/usr/bin/env bash
# Sets up and runs every test suite of VY_Tool: each a CMake workflow preset (configure, build,
# ctest), see scripts/suites/.
#
#   scripts/test-all.sh [suite ...]      (default: every suite, in order)
#
# Run as root, it first installs the Debian packages that are missing. Run as another user,
# it names the missing packages and runs the suites that can run without them, saying which
# it skipped. It exits non-zero when any suite failed, when no suite ran, and under CI
# (CI=true) when any suite was skipped. VY_JOBS sets the parallel jobs (default: every core).
set -uo pipefail
cd "$(dirname "$0")/.." || exit
source scripts/lib/common.sh

# The fuzz suite comes before those that replay the corpora it grows (windows, windows64,
# linux-aarch64, linux-i686, valgrind); the builds for other processors follow the Windows
# ones; tidy reads the sources only.
ALL_SUITES=(native asan fuzz windows windows64 linux-aarch64 linux-i686 tsan valgrind tidy)
SUITES=("$@")
[ ${#SUITES[@]} -gt 0 ] || SUITES=("${ALL_SUITES[@]}")

vy_setup_packages "${SUITES[@]}"

passed=()
failed=()
skipped=()
for suite in "${SUITES[@]}"; do
  script=scripts/suites/$suite.sh
  if [ ! -f "$script" ]; then
    echo "test-all: no suite named $suite" >&2
    failed+=("$suite")
    continue
  fi
  lacking=$(vy_missing_for_suite "$suite")
  if [ -n "$lacking" ]; then
    echo "test-all: skipping $suite; missing packages: $lacking"
    skipped+=("$suite")
    continue
  fi
  vy_banner "suite: $suite"
  start=$SECONDS
  if bash "$script"; then
    echo "test-all: $suite passed in $((SECONDS - start)) s"
    passed+=("$suite")
  else
    echo "test-all: $suite FAILED after $((SECONDS - start)) s"
    failed+=("$suite")
  fi
done

vy_banner "summary"
echo "suites: ${#passed[@]} passed, ${#failed[@]} failed, ${#skipped[@]} skipped in $SECONDS s"
[ ${#skipped[@]} -eq 0 ] || echo "skipped: ${skipped[*]}"
[ ${#failed[@]} -eq 0 ] || echo "failed: ${failed[*]}"
status=0
[ ${#failed[@]} -eq 0 ] || status=1
if [ ${#passed[@]} -eq 0 ] && [ ${#failed[@]} -eq 0 ]; then
  echo "test-all: no suite ran"
  status=1
fi
if [ "${CI:-}" = true ] && [ ${#skipped[@]} -gt 0 ]; then
  echo "test-all: under CI every suite must run"
  status=1
fi
exit $status
