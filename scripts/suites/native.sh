# Native Linux build (release, warnings as errors) and every test suite.
set -euo pipefail
source scripts/lib/common.sh
cmake --preset native
cmake --build --preset native
ctest --preset native -j "$VY_JOBS"
