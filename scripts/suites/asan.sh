# Every test under AddressSanitizer and UndefinedBehaviorSanitizer (their options: the test
# preset).
cd "$(dirname "$0")/../.." && source scripts/lib/common.sh || exit
exec cmake --workflow --preset asan
