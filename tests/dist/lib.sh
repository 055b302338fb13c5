# shellcheck shell=bash
# Shared by the distribution tests: a work folder that goes away, failures, skips (exit code 77,
# which ctest reports as skipped) and Wine runs with a time limit.
set -euo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/vy-dist.XXXXXX")
vy_on_exit=""
trap 'eval "$vy_on_exit"; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}
skip() {
  echo "skipped: $*"
  exit 77
}

# Runs a command with its output in a log, shown only when it fails.
step() {
  "$@" >"$work/step.log" 2>&1 || {
    cat "$work/step.log"
    fail "$*"
  }
}

# Installs the build into a fresh prefix: $work/prefix.
install_build() {
  prefix=$work/prefix
  step cmake --install "$1" --prefix "$prefix"
}

# Runs a Windows program under Wine from its own folder (where its DLLs are), for at most two
# minutes. The output goes to a file: services that Wine starts can outlive the program and
# would hold a pipe open.
run_wine() {
  local exe=$1 rc=0
  shift
  (cd "$(dirname "$exe")" && timeout 120 "$VY_WINE" "$(basename "$exe")" "$@" </dev/null \
    >"$work/wine.out" 2>&1) || rc=$?
  cat "$work/wine.out"
  [ $rc -ne 124 ] || echo "timed out"
  return $rc
}

# The sorted list of regular files and links below a folder, relative to it.
list_tree() {
  (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
}

# Compares a listing with the expected one, showing both sides of any difference.
same_listing() {
  local what=$1 actual=$2 expected=$3
  if [ "$actual" != "$expected" ]; then
    echo "$what differs (< found, > expected):"
    diff <(echo "$actual") <(echo "$expected") || true
    fail "$what"
  fi
}
