#!/bin/bash
# The main job's wine session stays up between jobs, so that a run after the
# first does not start wine again: a second job finds the server of the
# first. `main-job.sh --stop` stops it and leaves no process of it. A wine
# server running on the session's prefix that the session did not start
# (a user's wine program started it) serves the next job, which says so,
# and outlives the session's end. Started again with a quiet time of a few
# seconds, the session ends by itself that long after its last job. A
# session whose server is killed ends the job rendering in it within
# seconds, saying so and leaving the output as it was, its keeper ends what
# that server left running, and the next job starts a fresh session. A user's program that inherited the session's prefix
# is not the session's: neither the job nor `--stop` ends it. A session
# that a job under a low open-files limit started serves the jobs after it;
# one whose server a lower hard limit holds starts again under the next job
# with a higher one.
# Usage: main_job_session.sh <source root> <build dir> <work folder>
set -u
root=$1 build=$2 work=$3
. "$(dirname "$0")/main_job_helpers.sh"
need_tool convert-im6.q16
. "$root/tools/main-job-session.sh"
job_session_env "$build"
rm -rf "$work" && mkdir -p "$work"
convert-im6.q16 rose: -depth 8 "$work/rose.ppm"
# Every process of the session (wine's own programs on its prefix).
session_processes() { session_pids; }

run_job "$work" rose.ppm one.stream
echo "$output"
[ $status -eq 0 ] || fail "first job: status $status"
server=$(tree_server "$build")
[ -n "$server" ] || fail "no session after the first job"
run_job "$work" rose.ppm two.stream
echo "$output"
[ $status -eq 0 ] || fail "second job: status $status"
grep -q "== wine: starting" <<<"$output" && fail "the second job started wine again"
[ "$(tree_server "$build")" = "$server" ] || fail "the second job ran on another server"

output=$(MAIN_JOB_BUILD="$build" bash "$root/tools/main-job.sh" --stop 2>&1)
echo "$output"
grep -q "main-job: the wine session stopped" <<<"$output" || fail "--stop did not stop the session"
[ -z "$(session_processes)" ] || fail "processes remain after --stop: $(session_processes)"

setsid "$WINESERVER" -p30 </dev/null >/dev/null 2>&1
foreign=$(tree_server "$build")
run_job "$work" rose.ppm foreign.stream
echo "$output"
[ $status -eq 0 ] || fail "the job beside a server the session did not start: status $status"
grep -q "== wine: a wine server the session did not start runs on its prefix (process ${foreign%% *}): the job uses it" \
  <<<"$output" || fail "the job does not say it uses the server it found"
[ "$(tree_server "$build")" = "$foreign" ] || fail "the job did not run on the server it found"
output=$(MAIN_JOB_BUILD="$build" bash "$root/tools/main-job.sh" --stop 2>&1)
# The prefix is the session's own: --stop ends that server too, saying so.
ended_foreign="main-job: the wine session stopped (it ended the wine server on its prefix"
ended_foreign+=" that the session did not start"
grep -qF "$ended_foreign, process ${foreign%% *}," <<<"$output" ||
  fail "--stop did not say it ended the server the session did not start: $output"
[ -z "$(session_processes)" ] || fail "processes remain after --stop: $(session_processes)"

# The server killed while the session is idle: its other processes would
# wait on it for good; its keeper ends them.
run_job "$work" rose.ppm four.stream
keeper=$(keeper_of "$build")
running "$keeper" || fail "no keeper runs in the session of the fourth job"
kill -KILL $(session_pids --server)
wait_for "$long_wait" none session_processes && ends "$keeper"
[ -z "$(session_processes)" ] || fail "processes of a session whose server died remain: $(session_processes)"
running "$keeper" && fail "the keeper of a session whose server died runs on"

# The server killed during a render.
ramp_ppm "$work/large.ppm" 2000 6000
echo "an earlier stream" >"$work/large.stream"
(cd "$work" && MAIN_JOB_BUILD="$build" MAIN_JOB_PREBUILT=1 TMPDIR="$work" \
   exec bash "$root/tools/main-job.sh" large.ppm large.stream >job.log 2>&1) &
job=$!
large_job=$(identity_of "$job")
wait_for "$long_wait" under_way "$work" || fail "the job's render was not seen under way"
# Its program held stopped (which its watchdog does not count) until the
# job has ended: a busy machine's render could end before the kill.
program=$(identity_of "$(pgrep -P "$job" -f render_page.exe)")
signal_process STOP "$program"
kill -KILL $(session_pids --server)
ends "$large_job" || { fail "the job waits on a session whose server died"; signal_process KILL "$large_job"; }
! running "$program" || signal_process CONT "$program"
wait "$job"
status=$?
rm -f "$work/large.ppm"
cat "$work/job.log"
[ $status -eq 1 ] || fail "the job under a killed server: status $status, not 1"
grep -q "main-job: the wine session stopped during the render: the job did not finish; nothing at large.stream \
changed" "$work/job.log" || fail "the job does not say its session stopped"
[ "$(cat "$work/large.stream")" = "an earlier stream" ] || fail "the earlier stream changed"
wait_for "$long_wait" none session_processes
[ -z "$(session_processes)" ] || fail "processes of the killed session remain: $(session_processes)"
run_job "$work" rose.ppm five.stream
[ $status -eq 0 ] || fail "the job after the killed server: status $status"
grep -q "== wine: starting" <<<"$output" || fail "the job after the killed server started no fresh session"
MAIN_JOB_BUILD="$build" bash "$root/tools/main-job.sh" --stop

# A user's shell that exported the session's prefix (as this script has),
# with a program of its own whose command line holds what wine's programs'
# lines hold: a job on an image named wine-label.ppm starts the session,
# and `--stop` stops it; neither ends the user's program or the job.
cp "$work/rose.ppm" "$work/wine-label.ppm"
(exec -a "tail -f wine/log x.exe" sleep 600) &
user=$!
user_program=$(identity_of "$user")
run_job "$work" wine-label.ppm label.stream
echo "$output"
[ $status -eq 0 ] || fail "the job on wine-label.ppm beside a user's program of the prefix: status $status"
grep -q "== wine: starting" <<<"$output" || fail "the job on wine-label.ppm did not start the session"
output=$(MAIN_JOB_BUILD="$build" bash "$root/tools/main-job.sh" --stop 2>&1)
status=$?
echo "$output"
[ $status -eq 0 ] && grep -q "main-job: the wine session stopped" <<<"$output" ||
  fail "--stop beside a user's program of the prefix: status $status"
running "$user_program" || fail "the user's program that inherited the prefix was ended"
signal_process TERM "$user_program"
wait "$user" 2>/dev/null

# A job under a low open-files limit starts the session: the session's
# server takes the hard limit, and the session serves that job and six
# jobs at once after it.
soft=$(ulimit -S -n)
ulimit -S -n 64
run_job "$work" rose.ppm limited.stream
ulimit -S -n "$soft"
echo "$output"
[ $status -eq 0 ] || fail "the job under ulimit -S -n 64: status $status"
grep -q "== wine: starting" <<<"$output" || fail "the job under ulimit -S -n 64 did not start the session"
read -r _ _ _ server_soft server_hard _ < <(grep "^Max open files" "/proc/$(session_pids --server)/limits")
[ "$server_soft $server_hard" = "$(ulimit -H -n) $(ulimit -H -n)" ] ||
  fail "the session's server has $server_soft open files (hard $server_hard), not $(ulimit -H -n)"
jobs=""
for i in 1 2 3 4 5 6; do
  (cd "$work" && MAIN_JOB_BUILD="$build" MAIN_JOB_PREBUILT=1 exec bash "$root/tools/main-job.sh" rose.ppm \
     "many$i.stream" >"many$i.log" 2>&1) &
  jobs="$jobs $!"
done
i=0
for job in $jobs; do
  i=$((i + 1))
  wait "$job" || fail "job $i of six at once in the session started under the limit: status $? \
($(tail -n 1 "$work/many$i.log"))"
done
MAIN_JOB_BUILD="$build" bash "$root/tools/main-job.sh" --stop

# A job under a lower hard limit (`ulimit -n`, which only privilege raises
# again) starts the session; the next job, under the higher one, finds no
# job served and starts the session again with its own limit.
hard=$(ulimit -H -n)
low=$([ "$hard" = unlimited ] && echo 1024 || echo $((hard / 2)))
output=$(ulimit -n "$low" && cd "$work" && MAIN_JOB_BUILD="$build" MAIN_JOB_PREBUILT=1 \
         bash "$root/tools/main-job.sh" rose.ppm lowered.stream 2>&1)
status=$?
echo "$output"
[ $status -eq 0 ] || fail "the job under ulimit -n $low: status $status"
server_files() { awk '/^Max open files/ {print $4, $5}' "/proc/$(session_pids --server)/limits"; }
[ "$(server_files)" = "$low $low" ] || fail "the session's server under ulimit -n $low has $(server_files)"
# Not while it serves a job (its lock held here as a rendering job holds it).
hold_session_lock "$job_session/serving.lock"
run_job "$work" rose.ppm served.stream
release_session_lock
[ $status -eq 0 ] || fail "the job beside a job served: status $status"
grep -q "starts again" <<<"$output" && fail "the session started again under a job it serves"
[ "$(server_files)" = "$low $low" ] || fail "the session's server beside a job served has $(server_files)"
run_job "$work" rose.ppm raised.stream
echo "$output"
[ $status -eq 0 ] || fail "the job after the one under ulimit -n $low: status $status"
grep -q "== wine: the session's server may open only $low files" <<<"$output" ||
  fail "the job after the one under ulimit -n $low did not start the session again"
[ "$(server_files)" = "$hard $hard" ] || fail "the session started again has $(server_files), not $hard"
MAIN_JOB_BUILD="$build" bash "$root/tools/main-job.sh" --stop

MAIN_JOB_IDLE=2 run_job "$work" rose.ppm three.stream
echo "$output"
[ $status -eq 0 ] || fail "third job: status $status"
grep -q "== wine: starting the main job's wine session (it stays up 2 s after the last job)" <<<"$output" ||
  fail "the third job did not start the session"
wait_for "$long_wait" none session_processes
[ -z "$(session_processes)" ] || fail "the session did not end after its quiet time: $(session_processes)"
finish "main job session"
