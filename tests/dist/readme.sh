#!/usr/bin/env bash
# The README typed as written: every ```sh block of README.md runs, in order, in one shell, in a
# clean clone of the source tree, with a fresh environment (no variable of the caller's, an
# empty home). The first command that fails ends the test and is named by its README line.
#
# A block that cannot run here carries, on the line right before its fence:
#   <!-- readme-test: skip (the reason) -->
# for one that runs the suites themselves (this test among them), needs another machine,
# installs system packages or takes very long; the reason is printed.
#   readme.sh SOURCE_DIR
# shellcheck source=tests/dist/lib.sh
source "$(dirname "$0")/lib.sh"
clean_clone "$1"
readme=$clone/README.md
script=$work/readme.sh

# The script keeps the README's line numbers: line N of the one is line N of the other (blocks'
# commands unindented, every other line empty), so $LINENO names the README's line. Line 1, a
# heading, holds the preamble.
awk -v preamble="set -e -o pipefail; export PS4='+ README.md:\${LINENO}: '; trap '{ vy_rc=\$?; set +x; } 2>/dev/null; echo \"FAIL: README.md:\$LINENO: exit \$vy_rc: \$BASH_COMMAND\"; exit 1' ERR; set -x" '
  function out(text) { lines[NR] = text }
  function quiet(text) { out("{ set +x; } 2>/dev/null; " text "; set -x") }
  function bad(text) { printf "README.md:%d: %s\n", NR, text > "/dev/stderr"; failed = 1 }
  NR == 1 { out(preamble); if ($0 ~ /^ *```/) bad("a fence on the first line"); next }
  !inside && /^ *<!-- *readme-test/ {
    if (marked) bad("the marker of line " marked " is not right before a fence")
    if (match($0, /^ *<!-- readme-test: skip \(.+\) -->$/)) {
      reason = $0
      sub(/^ *<!-- readme-test: skip \(/, "", reason)
      sub(/\) -->$/, "", reason)
      marked = NR
    } else {
      bad("a readme-test marker is written <!-- readme-test: skip (reason) -->")
    }
    out(""); next
  }
  !inside && /^ *```/ {
    inside = 1
    indent = match($0, /[^ ]/) - 1
    info = substr($0, indent + 4)
    sub(/[ \t]+$/, "", info)
    run = info == "sh"
    if (marked && marked != NR - 1) bad("the marker of line " marked " is not right before a fence")
    if (marked == NR - 1 && !run) bad("a skip marker on a block that is no ```sh block")
    if (run && marked == NR - 1) {
      gsub(/["$`\\]/, "\\\\&", reason)
      quiet("echo \"== README.md:" NR ": skipped: " reason "\"")
      run = 0
      skipped++
    } else if (run) {
      quiet("echo \"== README.md:" NR "\"")
      ran++
    } else {
      out("")
    }
    marked = 0
    next
  }
  !inside { if (marked) bad("the marker of line " marked " is not right before a fence"); marked = 0; out(""); next }
  /^ *```[ ]*$/ && match($0, /[^ ]/) - 1 <= indent { inside = 0; out(""); next }
  {
    line = $0
    if (run) {
      # The block'\''s own indentation goes; a line indented less loses what it has.
      for (i = 0; i < indent && substr(line, 1, 1) == " "; i++) line = substr(line, 2)
      out(line)
    } else {
      out("")
    }
  }
  END {
    if (inside) bad("a block is not closed")
    if (failed) exit 1
    for (i = 1; i <= NR; i++) print lines[i]
    printf "%d blocks to run, %d skipped\n", ran, skipped > "/dev/stderr"
  }
' "$readme" >"$script" || fail "README.md does not follow the block conventions"

# Blocks that must run: the consumer routes. And none may start the suites, which run this test.
awk 'NR > 1 && NF && !/^\{ set \+x; \}/ { print "README.md:" NR ": " $0 }' "$script" >"$work/commands"
for route in 'bash scripts/demo.sh' 'cmake --install ' 'cmake -S examples/consumer ' \
  'pkg-config --cflags --libs VY_Tool'; do
  grep -qF -- "$route" "$work/commands" || fail "no block that runs: $route"
done
! grep -E 'scripts/test-all\.sh|cmake --workflow' "$work/commands" ||
  fail "a block that runs the suites, this test among them, is not marked to be skipped"

mkdir "$work/home"
cd "$clone"
# A fresh login's environment; the parallel jobs stay the caller's.
env -i PATH="$PATH" HOME="$work/home" USER="${USER:-root}" LANG=C.UTF-8 TMPDIR="${TMPDIR:-/tmp}" \
  ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL} \
  bash "$script"
echo "== every block ran"
