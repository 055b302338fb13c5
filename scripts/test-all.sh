#!/usr/bin/env bash
# Sets up and runs every test suite of VY_Tool.
#
#   scripts/test-all.sh [suite ...]      (default: every suite, in order)
#
# Run as root, it first installs the Debian packages that are missing. Run as another user,
# it names the missing packages and runs the suites that can run without them, saying which
# it skipped. It exits non-zero when any suite that ran failed.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
source scripts/lib/common.sh

ALL_SUITES=(native asan windows fuzz tsan valgrind)
SUITES=("$@")
[ ${#SUITES[@]} -gt 0 ] || SUITES=("${ALL_SUITES[@]}")

vy_setup_packages "${SUITES[@]}"

failed=()
skipped=()
for suite in "${SUITES[@]}"; do
  script=scripts/suites/$suite.sh
  if [ ! -f "$script" ]; then
    echo "test-all: no suite named $suite" >&2
    failed+=("$suite")
    continue
  fi
  missing=$(vy_missing_for_suite "$suite")
  if [ -n "$missing" ]; then
    echo "test-all: skipping $suite; missing packages: $missing"
    skipped+=("$suite")
    continue
  fi
  vy_banner "suite: $suite"
  start=$SECONDS
  if bash "$script"; then
    echo "test-all: $suite passed in $((SECONDS - start)) s"
  else
    echo "test-all: $suite FAILED after $((SECONDS - start)) s"
    failed+=("$suite")
  fi
done

vy_banner "summary"
passed=$(( ${#SUITES[@]} - ${#skipped[@]} - ${#failed[@]} ))
echo "suites: $passed passed, ${#failed[@]} failed, ${#skipped[@]} skipped"
[ ${#skipped[@]} -eq 0 ] || echo "skipped: ${skipped[*]}"
[ ${#failed[@]} -eq 0 ] || { echo "failed: ${failed[*]}"; exit 1; }
