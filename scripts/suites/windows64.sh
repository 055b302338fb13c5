# The 64-bit Windows build (mingw-w64 x86-64) and every test under Wine's 64-bit part, in the
# prefix build/wine64 (the test preset's WINEPREFIX; the test wine_prefix boots it first).
cd "$(dirname "$0")/../.." && source scripts/lib/common.sh || exit
exec cmake --workflow --preset windows64
