# Valgrind's memcheck over every test of a debug build without sanitizers (ctest -T memcheck;
# the options and suppressions: cmake/testing.cmake). Any invalid access, use of uninitialised
# memory or leak fails the test. Tests run by a shell script (label shell) are left out.
cd "$(dirname "$0")/../.." && source scripts/lib/common.sh || exit
cmake --workflow --preset valgrind || exit
logs=build/debug/Testing/Temporary
rm -f "$logs"/MemoryChecker.*.log
ctest --test-dir build/debug -T memcheck -LE shell --output-on-failure
status=$?
# ctest counts the defects; the reports are in its logs, one a test.
for log in "$logs"/MemoryChecker.*.log; do
  [ -s "$log" ] && { echo "==== $log"; head -60 "$log"; }
done
exit $status
