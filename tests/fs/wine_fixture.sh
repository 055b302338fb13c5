#!/usr/bin/env bash
# Runs the Windows build's delete tests under Wine on a fixture made here, on the Linux side,
# before the program starts (Wine makes no symbolic links itself): a fresh temporary folder
# with trees that hold links to files and folders outside them, names that are such links, and
# a fresh folder that a free drive letter of the Wine prefix points at. The program finds them
# through VY_WINE_FIXTURE and VY_WINE_DRIVE.
#   wine_fixture.sh WINE TEST_EXE [test arguments]
set -euo pipefail
wine=$1 exe=$2
shift 2

prefix=${WINEPREFIX:-$HOME/.wine}
work=$(mktemp -d "${TMPDIR:-/tmp}/vy-wine.XXXXXX")
drive=
cleanup() {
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

# A drive of its own: a failed root refusal can only delete this folder.
mkdir -p "$work/drive/sub"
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
export VY_WINE_FIXTURE VY_WINE_DRIVE
timeout 150 "$wine" "$exe" "$@"
