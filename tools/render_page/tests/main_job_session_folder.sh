#!/bin/bash
# The main job's wine session is its prefix folder, whatever path names it:
# started through a symbolic link to the checkout, it serves a job that
# takes the real path and `--stop` by the real path ends it; a server a
# user's wine program started with the prefix written with a trailing
# slash serves the job; a job through a bind mount uses the running
# session; after the checkout is moved while its session runs, a job in
# the new place uses that session and `--stop` there ends every process of
# it. Its idle end and a job's start exclude each other: a job holds the
# session past its idle time, jobs that start as the idle time comes are
# served, and a job stopped during the session's start leaves no wine
# program of that start running.
#
# The checkout here is a build tree of its own beside the real one (its
# programs are the real tree's, through a link), so its session is its own
# and the tree can be moved.
# Usage: main_job_session_folder.sh <source root> <build dir> <work folder>
set -u
root=$1 build=$2 work=$3
. "$(dirname "$0")/main_job_helpers.sh"
need_tool convert-im6.q16
rm -rf "$work" && mkdir -p "$work/out"
convert-im6.q16 rose: -depth 8 "$work/out/rose.ppm"
mkdir -p "$work/checkout-a/build"
ln -s "$(cd "$build" && pwd -P)/bin" "$work/checkout-a/build/bin"
ln -s checkout-a "$work/link"
mounted=""
cleanup() {
  [ -z "$mounted" ] || umount "$mounted" 2>/dev/null
  for tree in "$work/checkout-a/build" "$work/checkout-b/build"; do
    [ -d "$tree" ] && bash "$root/tools/main-job-session.sh" stop "$tree" >/dev/null 2>&1
  done
}
trap cleanup EXIT

# job <build tree as the job is given it> <output>: the job on the rose in
# the session of that tree; $output and $status as run_job sets them.
job() {
  local tree=$1
  shift
  build=$tree run_job "$work/out" rose.ppm "$@"
}
# A field of process $1's /proc stat after its name (1: its state, 2: its
# parent, 4: its session), empty once it is gone.
stat_of() { awk -v n="$2" '{sub(/.*\) /, ""); print $n}' "/proc/$1/stat" 2>/dev/null; }
# Whether process $1 runs (a process that ended is not waited for here).
running() { local state; state=$(stat_of "$1" 1); [ -n "$state" ] && [ "$state" != Z ]; }
# Waits up to 10 s for process $1 to end; whether it did.
ends() {
  local i
  for i in $(seq 1 100); do running "$1" || return 0; sleep 0.1; done
  return 1
}
stop() { output=$(MAIN_JOB_BUILD="$1" bash "$root/tools/main-job.sh" --stop 2>&1); status=$?; }
# The session's processes, asked through the tree's path $1.
processes() { (. "$root/tools/main-job-session.sh" && job_session_env "$1" && session_pids); }

# Started as CMake starts it for the tests, by the link's path; the job
# takes the real path.
bash "$root/tools/main-job-session.sh" start "$work/link/build" >/dev/null || fail "the session did not start"
job "$work/link/build" link.stream
echo "$output"
[ $status -eq 0 ] || fail "the job through the link beside the session started by it: status $status"
grep -q "== wine: starting" <<<"$output" && fail "the job through the link started a second session"
stop "$work/checkout-a/build"
echo "$output"
[ $status -eq 0 ] && grep -q "main-job: the wine session stopped" <<<"$output" ||
  fail "--stop by the real path did not stop the session started through the link: $output"
[ -z "$(processes "$work/link/build")" ] || fail "processes left after --stop: $(processes "$work/link/build")"

# A user's wine program, its WINEPREFIX written with a trailing slash,
# starts a server on the prefix: the job uses it.
prefix="$work/checkout-a/build/main-job-session/prefix"
fifo="$work/pause"
mkfifo "$fifo"
(. "$root/testing/harness/wine-env.sh" "$work/checkout-a/build" && WINEPREFIX="$prefix/" TMPDIR=/tmp \
   exec "$WINE" cmd /c pause <"$fifo" >/dev/null 2>&1) &
user=$!
exec 3>"$fifo"
for i in $(seq 1 600); do
  [ -n "$(processes "$work/checkout-a/build")" ] && break
  sleep 0.1
done
job "$work/checkout-a/build" slash.stream
echo "$output"
[ $status -eq 0 ] || fail "the job beside a user's program on \"$prefix/\": status $status"
grep -q "== wine: a wine server the session did not start runs on its prefix" <<<"$output" ||
  fail "the job did not take the server the user's program started"
exec 3>&-
wait "$user"
# That server ends with the user's last program, as wine's own start made
# it: the rows below run in a session the job started.
stop "$work/checkout-a/build"
job "$work/checkout-a/build" own.stream
grep -q "== wine: starting" <<<"$output" || fail "the job after the user's program did not start the session"

# Through a bind mount of the checkout, the running session serves the job.
mkdir "$work/bound"
if mount --bind "$work/checkout-a" "$work/bound" 2>/dev/null; then
  mounted="$work/bound"
  job "$work/bound/build" bound.stream
  echo "$output"
  [ $status -eq 0 ] || fail "the job through a bind mount: status $status"
  grep -q "== wine: starting" <<<"$output" && fail "the job through a bind mount started a second session"
  umount "$mounted" && mounted=""
else
  echo "this machine does not let the test bind-mount a folder: that row is left out"
fi

# The checkout moved while its session runs: the job in the new place uses
# that session, and --stop there ends all of it.
server=$(cat "$work/checkout-a/build/main-job-session/server.pid")
mv "$work/checkout-a" "$work/checkout-b"
job "$work/checkout-b/build" moved.stream
echo "$output"
[ $status -eq 0 ] || fail "the job in the moved checkout: status $status"
grep -q "== wine: starting" <<<"$output" && fail "the job in the moved checkout started a second session"
[ -n "$(processes "$work/checkout-b/build")" ] || fail "no session found in the moved checkout"
stop "$work/checkout-b/build"
echo "$output"
grep -q "main-job: the wine session stopped" <<<"$output" || fail "--stop in the moved checkout: $output"
ends "$server" || fail "the moved session's server $server runs on after --stop"
tree="$work/checkout-b/build"

# Idle end: one second. A job's hold on the session (its lock, held here
# from before a job ends as another job would hold it) keeps the session up
# past its idle time.
export MAIN_JOB_IDLE=1
exec 7>"$tree/main-job-session/jobs.lock"
flock -s 7
job "$tree" held.stream
[ $status -eq 0 ] || fail "the job with a quiet time of 1 s: status $status"
server=$(cat "$tree/main-job-session/server.pid")
sleep 3
running "$server" || fail "the session ended at its idle time while a job held it"
exec 7>&-
for i in $(seq 1 300); do
  running "$server" || break
  sleep 0.1
done
running "$server" && fail "the session did not end after its idle time"

# Jobs that start as the session's idle time comes are served.
for pause in 0.8 0.9 1.0 1.1 1.2 1.3 1.5 1.7; do
  sleep "$pause"
  job "$tree" "idle-$pause.stream"
  [ $status -eq 0 ] || fail "the job $pause s after the last: status $status ($(tail -n 1 <<<"$output"))"
done

# A job stopped while its start runs wine's first program: nothing of that
# start runs on, and the next job is served. The new server is held
# (SIGSTOP) as soon as the start notes it, so that the program waits on it.
stop "$tree"
unset MAIN_JOB_IDLE
rm -f "$tree/main-job-session/server.pid"
(cd "$work/out" && MAIN_JOB_BUILD="$tree" MAIN_JOB_PREBUILT=1 exec bash "$root/tools/main-job.sh" rose.ppm \
   stopped.stream >"$work/stopped.log" 2>&1) &
stopped=$!
server=""
for i in $(seq 1 3000); do
  read -r server 2>/dev/null <"$tree/main-job-session/server.pid" && [ -n "$server" ] && break
  sleep 0.02
done
[ -n "$server" ] && kill -STOP "$server" || fail "the job started no server"
started=""
for i in $(seq 1 100); do
  started=$(. "$root/tools/main-job-session.sh" && job_session_env "$tree" && session_pids --command "cmd")
  [ -n "$started" ] && break
  sleep 0.1
done
[ -n "$started" ] || fail "the job's start ran no cmd.exe to stop it in"
# In the session of the job's start script (the job's child), where the
# job's signals reach it.
for pid in $started; do
  [ "$(stat_of "$(stat_of "$pid" 4)" 2)" = "$stopped" ] ||
    fail "the start's program $pid runs in a session the job does not signal"
done
kill -TERM "$stopped"
wait "$stopped"
status=$?
kill -CONT "$server"
cat "$work/stopped.log"
[ $status -ne 0 ] || fail "the job stopped during its session's start: status 0"
for pid in $started; do
  ends "$pid" || fail "the start's program $pid runs on after the job stopped"
done
job "$tree" after.stream
[ $status -eq 0 ] || fail "the job after the one stopped during the start: status $status"
stop "$tree"
[ -z "$(processes "$tree")" ] || fail "processes left after the last --stop: $(processes "$tree")"
finish "main job session folder"
