#!/bin/bash
# A main job that does not finish says so and leaves what an earlier job
# wrote at its output path (the stream and its page picture) byte for byte
# as it was: a large page interrupted part-way by SIGINT to the job's whole
# process group (as Ctrl-C on its terminal sends it), by SIGINT to its wine
# program alone (which wine ends with status 0 mid-page), by SIGTERM to
# the script and by SIGQUIT to its group (Ctrl-\); Ctrl-C while the page
# picture is drawn after the stream was checked; and an image the program
# refuses. Each time the job exits non-zero, says what stopped it and that
# nothing at the output path changed, and leaves no temporary file and no
# process.
# The job killed outright (SIGKILL) can clean nothing: its program still
# stops before it finishes the page, and the next job in that folder
# removes what the killed job left, and only that: a running job's
# temporary folders (their locks held before the jobs start) and the
# user's files named like the job's stay.
# Usage: main_job_interrupt.sh <source root> <build dir> <work folder>
set -u
root=$1 build=$2 work=$3
. "$(dirname "$0")/main_job_helpers.sh"
rm -rf "$work" && mkdir -p "$work/tmp" "$work/bin"
cd "$work" || exit 1
# 3000 x 8000 pixels, lines of a ramp shifted down the page: long enough
# that the job is still rendering when the signal comes.
ramp_ppm large.ppm 3000 8000
ramp_ppm small.ppm 300 200
trap 'rm -f "$work/large.ppm"' EXIT

earlier() {  # what an earlier job left at the output path
  echo "an earlier job's stream" >large.stream
  echo "an earlier job's page picture" >large.stream.page1.png
  earlier_sums=$(sha1sum large.stream large.stream.page1.png)
}
# kept <case>: the earlier files as they were, nothing of the job left.
kept() {
  [ "$(sha1sum large.stream large.stream.page1.png 2>&1)" = "$earlier_sums" ] ||
    fail "$1: the earlier stream or picture at the output path changed"
  [ ! -e large.stream.page1.ppm ] || fail "$1: a page picture was left at the output path"
  [ -z "$(job_leftovers .)" ] || fail "$1: left beside the output: $(job_leftovers .)"
  [ -z "$(ls -A tmp)" ] || fail "$1: left in TMPDIR: $(ls -A tmp)"
  grep -q "nothing at large.stream changed" <<<"$output" || fail "$1: does not say that nothing changed"
}

# start <image>: the job in a process group of its own, its output in
# job.log; `job` is its identity, `job_pid` its number (for `wait`), and
# `before` the job folders there were before it.
start() {
  before=$(ls -d .main-job.* 2>/dev/null)
  # (A job a script starts in the background ignores SIGINT and SIGQUIT,
  # as the job leaves them, unless told not to: a terminal's foreground
  # job takes them.)
  TMPDIR="$work/tmp" MAIN_JOB_BUILD="$build" MAIN_JOB_PREBUILT=1 \
    setsid env --default-signal=INT,QUIT bash "$root/tools/main-job.sh" "$1" large.stream >job.log 2>&1 &
  job_pid=$!
  job=$(identity_of "$job_pid")
}
# Whether the job's stream ($part, in a folder the job made, not one that
# was there before it) has more than 2 MB.
stream_written() {
  part=$(ls -d .main-job.* 2>/dev/null | grep -vxF -f <(echo "$before") | head -n 1)/page.stream.part
  [ "$(stat -c %s "$part" 2>/dev/null || echo 0)" -gt 2000000 ]
}
# Waits until the job's stream is part-written; its program's identity in
# `program` (it runs in a process group of its own, a child of the job).
rendering() {
  program=
  wait_for "$long_wait" stream_written || { fail "$1: the job wrote no stream to interrupt"; return; }
  running "$job" && program=$(identity_of "$(pgrep -P "${job%% *}" -f render_page.exe)")
}
ended() {  # case [checked]: the job's status in $status, its output in $output
  wait "$job_pid"
  status=$?
  output=$(cat job.log)
  echo "--- $1"
  echo "$output"
  [ $status -ne 0 ] || fail "$1: the job exited 0"
  [ -z "$(group_left "$job")" ] || fail "$1: processes of the job remain: $(group_left "$job")"
  [ -z "$(group_left "$program")" ] || fail "$1: the program's processes remain"
  [ $# -eq 2 ] || ! grep -q "passes:\|stream:  " <<<"$output" || fail "$1: the job's summary went on"
}

earlier
# Ctrl-C and Ctrl-\ (SIGINT and SIGQUIT to the group; SIGQUIT stops the job
# as SIGTERM does).
for row in "INT 130" "QUIT 131"; do
  read -r name wanted <<<"$row"
  start large.ppm
  rendering "SIG$name to the group"
  signal_process --group "$name" "$job"
  ended "SIG$name to the group"
  kept "SIG$name to the group"
  [ $status -eq "$wanted" ] || fail "SIG$name to the group: status $status, not $wanted"
  grep -q "main-job: stopped by SIG$name during the render: the job did not finish; nothing at large.stream changed" \
    <<<"$output" || fail "SIG$name to the group: does not say what stopped it"
done

start large.ppm
rendering "SIGINT to the program"
signal_process INT "$program"
ended "SIGINT to the program"
kept "SIGINT to the program"
grep -q "main-job: render_page.exe ended before its stream was complete\|main-job: the job failed" <<<"$output" ||
  fail "program: does not say the job did not finish"

start large.ppm
rendering "SIGTERM to the script"
signal_process TERM "$job"
ended "SIGTERM to the script"
kept "SIGTERM to the script"
[ $status -eq 143 ] || fail "SIGTERM: status $status, not 143"

# Ctrl-C after the stream was checked, while its picture is drawn (an
# ImageMagick here that draws until stopped).
printf '#!/bin/sh\ntouch "%s/drawing"\nexec sleep 300\n' "$work" >bin/convert-im6.q16
chmod +x bin/convert-im6.q16
program=
PATH="$work/bin:$PATH" start small.ppm
wait_for "$long_wait" test -e drawing || fail "picture: the job did not come to its drawing"
signal_process --group INT "$job"
ended "Ctrl-C while the picture is drawn" checked
kept "Ctrl-C while the picture is drawn"
[ $status -eq 130 ] || fail "picture: status $status, not 130"
grep -q "== page picture: drawing large.stream.page1.png (600 x 400 pixels)" <<<"$output" ||
  fail "picture: the drawing not shown"
grep -q "main-job: stopped by SIGINT while the page picture was drawn: the stream was checked, but is not kept" \
  <<<"$output" || fail "picture: does not say what became of the checked stream"

# An image the program itself refuses (its pixels cut short).
printf 'P6\n4 4\n255\nabc' >cut.ppm
run_job "$work" cut.ppm large.stream
echo "--- cut.ppm"
echo "$output"
[ $status -eq 2 ] || fail "cut.ppm: status $status, not 2"
kept "cut.ppm"

# Killed outright. Beside it, another job's temporary folders, locked as a
# running job holds them (held before the job starts), and the user's
# files named like the job's: the clean-up must leave them.
mark="a temporary folder of tools/main-job.sh; removed when no job holds this file's lock"
for folder in tmp/main-job.running .main-job.running; do
  mkdir -m 700 "$folder"
  echo "$mark" >"$folder/main-job.mark"
  echo "a running job's stream" >"$folder/page.stream.part"
done
mkdir -m 700 .main-job.backup tmp/main-job.backup
touch .main-job.backup/keep tmp/main-job.backup/keep .main-job.abc123 .main-job.abc123.stream.part
rm -f held
(exec 3<.main-job.running/main-job.mark 4<tmp/main-job.running/main-job.mark && flock 3 && flock 4 &&
 touch held && exec sleep 600) &
holder=$!
decoy_holder=$(identity_of "$holder")
wait_for "$long_wait" test -e held || fail "the decoys' locks are not held"
users="$(ls -A | grep '^\.main-job\.' | grep -v running) $(ls -A tmp)"
start large.ppm
rendering "SIGKILL to the script"
signal_process KILL "$job"
# How far the stream gets once the script is gone: a band or two, not the
# rest of the page's 83 MB. Counted from its size once the kill landed: what
# the program wrote before (the kill's own start takes a while on a busy
# machine) is no part of it.
killed_at=$(stat -c %s "$part" 2>/dev/null || echo 0)
largest=$killed_at
program_ended() {  # noting the stream's largest size meanwhile
  local size
  size=$(stat -c %s "$part" 2>/dev/null || echo 0)
  [ "$size" -le "$largest" ] || largest=$size
  ! running "$program"
}
wait_for "$long_wait" program_ended || fail "SIGKILL: render_page.exe runs on"
[ $((largest - killed_at)) -lt 20000000 ] ||
  fail "SIGKILL: the program wrote on $((largest - killed_at)) bytes after the kill (from $killed_at to $largest)"
echo "--- SIGKILL to the script: left behind: $(job_leftovers .) $(ls -A tmp)"
ls .main-job.*/page.stream .main-job.*/page.stream.page1.ppm 2>/dev/null | grep -q . &&
  fail "SIGKILL: the program went on and finished the page"
output=$(TMPDIR="$work/tmp" MAIN_JOB_BUILD="$build" MAIN_JOB_PREBUILT=1 bash "$root/tools/main-job.sh" \
           small.ppm small.stream 2>&1)
status=$?
echo "$output"
[ $status -eq 0 ] || fail "the job after SIGKILL: status $status"
[ "$(sha1sum large.stream large.stream.page1.png 2>&1)" = "$earlier_sums" ] ||
  fail "SIGKILL: the earlier stream or picture at the output path changed"
[ "$(ls -A | grep '^\.main-job\.' | grep -v running) $(ls -A tmp)" = "$users" ] ||
  fail "SIGKILL: not cleaned by the next job, or the user's files touched: $(job_leftovers .) $(ls -A tmp)"
[ -e .main-job.running/page.stream.part ] && [ -e tmp/main-job.running/page.stream.part ] ||
  fail "SIGKILL: a running job's files were removed"
signal_process TERM "$decoy_holder"
wait "$holder" 2>/dev/null
finish "main job interrupted"
