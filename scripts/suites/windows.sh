# The 32-bit Windows build (mingw-w64) and the same test suites under Wine.
set -euo pipefail
source scripts/lib/common.sh
vy_wine_env
cmake --preset windows
cmake --build --preset windows
# One Wine server for every test process, and the prefix made and booted before the tests
# with its output going nowhere: the services that Wine starts with a prefix outlive the
# program that started them, and under ctest they would hold its output pipe open.
wineserver -p 30 2>/dev/null || true
wineboot </dev/null >/dev/null 2>&1 || true
ctest --preset windows -j "$VY_JOBS"
