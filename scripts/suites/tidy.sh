# Static analysis: clang-tidy with the checks of .clang-tidy over every library source, as the
# Linux build compiles it (its compile database) and as each Windows build does (the mingw-w64
# targets, the Windows sources in place of the Linux ones). Any finding fails the suite.
cd "$(dirname "$0")/../.." && source scripts/lib/common.sh || exit
set -uo pipefail
build=build/tidy
mkdir -p build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DVY_BUILD_TESTS=OFF -DVY_BUILD_EXAMPLES=OFF >"$build.log" 2>&1 || { cat "$build.log"; exit 1; }
# clang reads GCC's command lines; the one GCC-only flag of the library's build goes.
sed -i 's/ -fno-gnu-unique//g' "$build/compile_commands.json"
status=0
tidy() {  # tidy LABEL [clang-tidy arguments...]; the files come on standard input
  local label=$1 log
  shift
  log=$(xargs -P "$VY_JOBS" -n 4 clang-tidy --quiet "$@" 2>/dev/null)
  if [ -n "$log" ]; then
    echo "$log"
    echo "tidy: findings in the $label sources"
    status=1
  else
    echo "tidy: $label sources clean"
  fi
}
# Process substitution, not a pipe: tidy runs in this shell, so its status is kept.
tidy linux -p "$build" < <(git ls-files 'src/*.cpp' | grep -v '^src/os/win/')
for target in i686-w64-mingw32 x86_64-w64-mingw32; do
  # clang finds the mingw-w64 C headers itself, the C++ headers only where this g++ has them.
  cxx_dirs=$("$target-g++-posix" -xc++ -E -v - </dev/null 2>&1 |
    sed -n '/#include <...> search starts here/,/End of search list/p' | grep '/c++')
  tidy "$target" --extra-arg=--target=$target $(printf -- '--extra-arg=-isystem%s ' $cxx_dirs) \
      --extra-arg=-DVY_TOOL_BUILD \
      --extra-arg=-Iinclude --extra-arg=-Isrc --extra-arg=-std=c++20 \
      --extra-arg=-fno-exceptions --extra-arg=-fno-rtti \
    < <(git ls-files 'src/*.cpp' | grep -v '^src/os/unix/')
done
exit $status
