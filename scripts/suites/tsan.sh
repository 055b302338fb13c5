# The test suites under ThreadSanitizer. threads_test calls every stateless export on 16
# threads at once; any data race fails the run.
set -euo pipefail
source scripts/lib/common.sh
export TSAN_OPTIONS=halt_on_error=1:abort_on_error=1:second_deadlock_stack=1
cmake --preset tsan
cmake --build --preset tsan
ctest --preset tsan -j "$VY_JOBS"
