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

# A clean clone of the source tree in $work/clone, with no build output and no file that git
# does not know: what is committed, plus the checkout's edits of files that git tracks (so that
# a test of a checkout with edits tests them; a new file counts once it is added). Its commit is
# $clone_rev.
clean_clone() {
  local source=$1 rev changes
  git -C "$source" rev-parse --git-dir >/dev/null 2>&1 || skip "$source is no git checkout"
  rev=$(git -C "$source" rev-parse HEAD)
  clone=$work/clone
  step git clone -q --no-checkout "$source" "$clone"
  step git -C "$clone" checkout -q -B vy-test "$rev"
  git -C "$source" diff --binary HEAD >"$work/changes.diff"
  changes=$(git -C "$source" diff --name-only HEAD | wc -l)
  if [ "$changes" -gt 0 ]; then
    step git -C "$clone" apply --index "$work/changes.diff"
    step git -C "$clone" -c user.name=vy-test -c user.email=vy-test@localhost commit -q \
      -m "The checkout's edits"
  fi
  # shellcheck disable=SC2034 # for the caller
  clone_rev=$(git -C "$clone" rev-parse HEAD)
  echo "== a clean clone of $source at ${rev:0:12}, with the checkout's edits of $changes files"
}
