#!/usr/bin/env bash
# VY_Tool as a subproject of a consumer's build (tests/dist/subproject), taken from a clean
# clone of this source tree:
#   fetchcontent:     FetchContent from the clone (a file:// URL, no network);
#   add_subdirectory: the clone's source folder;
# each with GoogleTest hidden and no build type, checking that the parent's cache keeps every
# value, that only the library and the parent's host are built and installed (no test, no
# example), and that the host runs from the build and from the installed tree;
#   switches:         what a parent can ask for: the tests (with VY_BUILD_TESTS, unless
#                     BUILD_TESTING is off) and the example host, which is never installed.
#   subproject.sh MODE SOURCE_DIR PARENT_DIR HOST_SOURCE C_COMPILER
# shellcheck source=tests/dist/lib.sh
source "$(dirname "$0")/lib.sh"
mode=$1 source_dir=$2 parent=$3 host_source=$4 cc=$5
clean_clone "$source_dir"

# Configures the parent in $work/<name> with the given route and options.
configure() {
  local name=$1 route=$2
  shift 2
  step cmake -G Ninja -S "$parent" -B "$work/$name" -DCMAKE_C_COMPILER="$cc" \
    -DVY_ROUTE="$route" -DVY_TOOL_GIT="file://$clone" -DVY_TOOL_TAG="$clone_rev" \
    -DVY_TOOL_SOURCE="$clone" -DVY_HOST_SOURCE="$host_source" "$@"
}

# The cache entries of a build, NAME:TYPE=VALUE, without CMake's internal ones and the route.
cache_entries() {
  grep -E '^[A-Za-z_][A-Za-z0-9_.+-]*:[A-Z]+=' "$1/CMakeCache.txt" |
    grep -vE ':(INTERNAL|STATIC)=|^VY_ROUTE:' | LC_ALL=C sort
}

# The number of tests a build holds, by ctest.
test_count() {
  ctest --test-dir "$1" -N | sed -n 's/^Total Tests: //p'
}

case $mode in
  fetchcontent | add_subdirectory)
    # A parent without GoogleTest: the library must not look for it.
    configure alone none -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
    configure build "$mode" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
    build=$work/build

    echo "== the parent's cache"
    cache_entries "$work/alone" >"$work/alone.cache"
    cache_entries "$build" >"$work/build.cache"
    changed=$(LC_ALL=C comm -23 "$work/alone.cache" "$work/build.cache")
    [ -z "$changed" ] || { echo "$changed"; fail "the subproject changed these entries of the parent's cache"; }
    grep -qx 'CMAKE_BUILD_TYPE:STRING=' "$build/CMakeCache.txt" ||
      fail "the parent's empty build type became '$(grep '^CMAKE_BUILD_TYPE:' "$build/CMakeCache.txt")'"
    echo "entries the subproject added:"
    LC_ALL=C comm -13 "$work/alone.cache" "$work/build.cache" | sed 's/=.*//; s/^/  /'

    echo "== what the parent builds"
    # Every file a link makes, test or not, whether or not in the default target.
    linked=$(ninja -C "$build" -t targets all | sed -n 's/: [A-Z_]*LINKER__[A-Za-z0-9_]*$//p' |
      xargs -r -n1 basename | LC_ALL=C sort)
    echo "$linked"
    same_listing "the linked files" "$linked" \
      "$(printf '%s\n' libVY_Tool.a libVY_Tool.so.1.0.0 libvy_base.a parent_host)"
    [ "$(test_count "$build")" = 0 ] || { ctest --test-dir "$build" -N; fail "the parent got tests"; }
    step cmake --build "$build"
    "$build/parent_host"

    echo "== what the parent installs"
    step cmake --install "$build" --prefix "$work/prefix"
    list_tree "$work/prefix" | tee "$work/installed"
    grep -E '^bin/' "$work/installed" | grep -vx bin/parent_host &&
      fail "the subproject installed a program"
    grep -qx lib/libVY_Tool.so.1 "$work/installed" || fail "the library was not installed"
    "$work/prefix/bin/parent_host"
    ;;
  switches)
    # Options of the parent's configure, tests expected (1) or not (0), example host built.
    n=0
    while read -r tests example options; do
      [ -n "$tests" ] || continue
      name=build-$((++n))
      # shellcheck disable=SC2086
      configure "$name" add_subdirectory -DVY_TEST_EACH_CASE=OFF $options
      count=$(test_count "$work/$name")
      if { [ "$tests" = 1 ] && [ "$count" = 0 ]; } || { [ "$tests" = 0 ] && [ "$count" != 0 ]; }; then
        fail "with '$options' the parent has $count tests"
      fi
      has_host=0
      # The whole list first: grep -q would stop reading at the match, and ninja, still
      # writing, would die of SIGPIPE and fail the pipeline.
      targets=$(ninja -C "$work/$name" -t targets all)
      grep -q '^vy_tool/bin/vy_host:' <<<"$targets" && has_host=1
      [ "$has_host" = "$example" ] || fail "with '$options' the example host is built: $has_host"
      ! grep -rq vy_host --include=cmake_install.cmake "$work/$name" ||
        fail "with '$options' the example host would be installed"
      echo "$options: $count tests, example host $has_host"
    done <<'EOF'
1 0 -DVY_BUILD_TESTS=ON
0 0 -DVY_BUILD_TESTS=ON -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
0 1 -DVY_BUILD_EXAMPLES=ON
EOF
    ;;
  *) fail "no mode $mode" ;;
esac
