# The 32-bit Windows build (mingw-w64 i686) and every test under Wine, in the 32-bit prefix
# build/wine (the test preset's WINEPREFIX and WINEARCH; the test wine_prefix boots it first).
cd "$(dirname "$0")/../.." && source scripts/lib/common.sh || exit
exec cmake --workflow --preset windows
