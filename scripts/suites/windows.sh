# The 32-bit Windows build (mingw-w64) and the same test suites under Wine.
set -euo pipefail
source scripts/lib/common.sh
vy_wine_env
cmake --preset windows
cmake --build --preset windows
wineserver -p 2>/dev/null || true   # keep one Wine server up for every test process
ctest --preset windows -j "$VY_JOBS"
