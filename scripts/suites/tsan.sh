# Every test under ThreadSanitizer. threads_test calls every stateless export on 16 threads at
# once; any data race fails the run.
cd "$(dirname "$0")/../.." && source scripts/lib/common.sh || exit
exec cmake --workflow --preset tsan
