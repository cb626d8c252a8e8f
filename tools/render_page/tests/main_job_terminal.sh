#!/bin/bash
# The main job on a terminal and into files. On a terminal (a pseudo-
# terminal here) the progress line shows the bands as they go and the
# summary comes as the program wrote it, without the escapes wine's own
# console would add; into files, no progress line and every line ends in
# LF alone.
# Usage: main_job_terminal.sh <source root> <build dir> <work folder>
set -u
root=$1 build=$2 work=$3
. "$(dirname "$0")/main_job_helpers.sh"
need_tool convert-im6.q16
rm -rf "$work" && mkdir -p "$work/tmp"
cd "$work" || exit 1
# 700 lines: eleven bands.
convert-im6.q16 rose: -scale 700x700! -depth 8 rose.ppm
job="TMPDIR='$work/tmp' MAIN_JOB_BUILD='$build' MAIN_JOB_PREBUILT=1 bash '$root/tools/main-job.sh' rose.ppm page.stream"

script -qec "$job" /dev/null >terminal.log 2>&1 </dev/null
status=$?
echo "--- on a terminal"
cat -A terminal.log | head -n 20
[ $status -eq 0 ] || fail "on a terminal: status $status"
grep -aq "band 11 of 11, 100 %" terminal.log || fail "on a terminal: no progress line"
grep -aq $'\e\\[' terminal.log && fail "on a terminal: escapes in the output"
grep -aq "check:    the stream reads back cleanly" terminal.log || fail "on a terminal: no summary"

bash -c "$job" >out.log 2>err.log </dev/null
status=$?
echo "--- into files"
cat -A out.log err.log | head -n 20
[ $status -eq 0 ] || fail "into files: status $status"
grep -q "check:    the stream reads back cleanly" out.log || fail "into files: no summary"
grep -q $'\r' out.log err.log && fail "into files: a line ends in CR LF, or a progress line was written"
grep -q "band " err.log && fail "into files: a progress line"
finish "main job on a terminal"
