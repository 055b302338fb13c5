# The native Linux build (release, warnings as errors) and every test.
cd "$(dirname "$0")/../.." && source scripts/lib/common.sh || exit
exec cmake --workflow --preset native
