# Builds the API reference and checks that its configuration refuses an undocumented member.
#   check_docs.sh DOXYGEN DOXYFILE HEADER MAINPAGE WORKDIR
# 1. The header's own comments give the reference without a single warning.
# 2. A copy of the header that lacks the comment of one export, of the record's fields and of
#    one macro fails, naming each of them: a setting that silences the check (EXTRACT_ALL,
#    WARN_AS_ERROR, WARN_IF_UNDOCUMENTED) fails this test.
set -uo pipefail
doxygen=$1 doxyfile=$2 header=$3 mainpage=$4 work=$5
if [ -z "$doxygen" ] || [ ! -x "$doxygen" ]; then
  echo "skipped: doxygen not found at configure time (Debian package doxygen)"
  exit 77  # ctest's skip code (VY_SKIP_EXIT)
fi
rm -rf "$work"
mkdir -p "$work"
status=0

if "$doxygen" "$doxyfile" >"$work/docs.log" 2>&1; then
  echo "reference built without warnings"
else
  echo "FAILED: the reference has warnings or errors:"
  cat "$work/docs.log"
  status=1
fi

# Without the comment block above VYDayOfWeek, above VY_SEEK_END, and every trailing comment.
awk '
  /^\/\/\/($| )/ { block = block $0 "\n"; next }
  /VY_CALL VYDayOfWeek\(|^#define VY_SEEK_END / { block = "" }
  { printf "%s", block; block = ""; sub(/ *\/\/\/<.*/, ""); print }
' "$header" >"$work/VY_Tool.h"
for member in VYDayOfWeek VY_SEEK_END readSlack; do
  grep -q "$member" "$work/VY_Tool.h" || { echo "FAILED: the copy lost $member"; status=1; }
done
if { cat "$doxyfile"
     echo "INPUT = \"$work/VY_Tool.h\" \"$mainpage\""
     echo "OUTPUT_DIRECTORY = \"$work/refused\""; } | "$doxygen" - >"$work/refused.log" 2>&1; then
  echo "FAILED: doxygen accepted a header with undocumented members"
  status=1
fi
for member in 'VYDayOfWeek' 'VY_SEEK_END' 'readSlack'; do
  if grep -q "Member $member.* is not documented" "$work/refused.log"; then
    echo "undocumented $member refused"
  else
    echo "FAILED: no warning for the undocumented $member"
    status=1
  fi
done
[ "$status" = 0 ] || { echo "doxygen's output for the copy:"; cat "$work/refused.log"; }
exit "$status"
