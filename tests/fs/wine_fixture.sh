#!/usr/bin/env bash
# Runs the Windows build's delete tests under Wine on a fixture made here, on the Linux side,
# before the program starts (Wine makes no symbolic links itself): a fresh temporary folder
# with trees that hold links to files and folders outside them, names that are such links, and
# a fresh folder that a free drive letter of the Wine prefix points at; a tree deeper than any
# Unix path, a hard link to an outside read-only file, names with trailing dots and spaces; and
# 20 trees whose folder "sub" an attacker process (swap_attacker.c, built here) swaps with a
# link to outside same-named files from the moment the delete changes them until the program
# creates "race-stop" (VY_RACE_FOLLOW=1: the attacker follows the folder's renames). The program finds them through VY_WINE_FIXTURE, VY_WINE_DRIVE and
# VY_WINE_RACE (the attacker's build and start: "ready", or why not).
#   wine_fixture.sh WINE TEST_EXE [test arguments]
set -euo pipefail
wine=$1 exe=$2
shift 2

prefix=${WINEPREFIX:-$HOME/.wine}
work=$(mktemp -d "${TMPDIR:-/tmp}/vy-wine.XXXXXX")
drive=
attacker=
cleanup() {
  if [ -n "$attacker" ]; then
    touch "$work/race-stop"
    wait "$attacker" || true
  fi
  if [ -n "$drive" ]; then
    rm -f "$prefix/dosdevices/$drive"
    # Wine names a file by the drive whose root has the file's device and inode, from a list of
    # the roots that each process reads again only once the second has changed. Deleted at once,
    # the drive's folder would hand its inode to the next new folder, which the other programs
    # in this prefix would then name as this drive's root until they read the list again (and
    # their deletes would take it for a link). Two seconds on, no list holds the drive.
    sleep 2
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Outside every tree: what no delete may change.
mkdir -p "$work/outside/dir"
# A FIFO of the Linux side, which no export but VYfopen may take for a file.
mkfifo "$work/fifo"
printf 'keep me' >"$work/outside/dir/precious"
printf 'keep me too' >"$work/outside/file"

# A folder with a file and two levels of subfolders; links are placed in some of them.
make_tree() {
  mkdir -p "$work/$1/sub/deeper"
  printf 'a' >"$work/$1/a.txt"
  printf 'b' >"$work/$1/sub/deeper/b.txt"
}
make_tree plain-tree
make_tree file-tree
ln -s "$work/outside/file" "$work/file-tree/sub/to-file"
make_tree dir-tree
ln -s "$work/outside/dir" "$work/dir-tree/sub/deeper/to-dir"
ln -s "$work/outside/file" "$work/file-link"
ln -s "$work/outside/dir" "$work/dir-link"

# 100 levels of 200-character names: 20,000 characters in all, beyond any Unix path.
long=$(printf 'n%.0s' $(seq 200))
mkdir "$work/deep"
(cd "$work/deep" && for _ in $(seq 100); do mkdir "$long" && cd "$long" || exit 1; done &&
  printf 'leaf' >leaf)

# Trees named in the "\\.\" form, and by wildcards.
make_tree dotform-tree
make_tree wild-tree

# A hard link inside a tree to an outside read-only file.
printf 'read only' >"$work/outside/read-only"
chmod 444 "$work/outside/read-only"
mkdir -p "$work/hard-tree/sub"
ln "$work/outside/read-only" "$work/hard-tree/sub/link"

# Names that Windows cannot reach by their full name: trailing dots and spaces.
mkdir -p "$work/dots-tree/dir./sub " "$work/dots-tree/dir ."
printf 'x' >"$work/dots-tree/file."
printf 'x' >"$work/dots-tree/file "
printf 'x' >"$work/dots-tree/dir./sub /inner.."
printf 'x' >"$work/dots-tree/dir ./end. ."

# The race: 20 trees of 300 files in a folder "sub", and beside the trees, for each, a link to
# an outside folder of 300 files of the same names.
mkdir -p "$work/race-links"
for t in $(seq -w 0 19); do
  mkdir -p "$work/race/t$t/sub" "$work/race-outside/o$t"
  for f in $(seq -w 0 299); do
    printf 'in' >"$work/race/t$t/sub/f$f"
    printf 'outside' >"$work/race-outside/o$t/f$f"
  done
  ln -s "$work/race-outside/o$t" "$work/race-links/l$t"
done
VY_WINE_RACE="no C compiler to build the attacker"
if cc=$(command -v "${CC:-cc}") &&
  "$cc" -O2 -o "$work/swap_attacker" "$(dirname "$0")/swap_attacker.c" 2>"$work/attacker.log"; then
  "$work/swap_attacker" ${VY_RACE_FOLLOW:+--follow} "$work/race-stop" 240 "$work/race-links" \
    "$work"/race/t* >"$work/attacker.log" 2>&1 &
  attacker=$!
  VY_WINE_RACE=ready
elif [ -n "$cc" ]; then
  VY_WINE_RACE="the attacker did not build: $(head -c 300 "$work/attacker.log")"
fi

# A drive of its own: a failed root refusal can only delete this folder.
mkdir -p "$work/drive/sub" "$work/drive/below/sub"
printf 'keep me' >"$work/drive/canary"
[ -d "$prefix/dosdevices" ] || "$wine" wineboot </dev/null >/dev/null 2>&1 || true
for letter in q r s t u v w x y; do
  # A drive that an earlier run, stopped before its clean-up, left pointing at nothing.
  link=$prefix/dosdevices/$letter:
  if [ -L "$link" ] && [ ! -e "$link" ] && [[ "$(readlink "$link")" == */vy-wine.*/drive ]]; then
    rm -f "$link"
  fi
  if ln -s "$work/drive" "$prefix/dosdevices/$letter:" 2>/dev/null; then
    drive=$letter:
    break
  fi
done

VY_WINE_FIXTURE=$("$wine" winepath -w "$work" </dev/null 2>/dev/null | tr -d '\r')
VY_WINE_DRIVE=$(tr 'a-z' 'A-Z' <<<"$drive")
[ -n "$VY_WINE_FIXTURE" ] || { echo "winepath gave no Windows name for $work"; exit 1; }
export VY_WINE_FIXTURE VY_WINE_DRIVE VY_WINE_RACE
status=0
timeout 280 "$wine" "$exe" "$@" || status=$?
if [ -n "$attacker" ]; then
  touch "$work/race-stop"
  wait "$attacker" || true
  attacker=
  echo "attacker: $(cat "$work/attacker.log")"
fi
exit $status
