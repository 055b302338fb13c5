# The native test suites under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
source scripts/lib/common.sh
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake --preset asan
cmake --build --preset asan
ctest --preset asan -j "$VY_JOBS"
