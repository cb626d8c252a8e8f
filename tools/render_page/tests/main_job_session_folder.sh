#!/bin/bash
# The main job's wine session is its prefix folder, whatever path names it:
# started through a symbolic link to the checkout, it serves a job that
# takes the real path and `--stop` by the real path ends it; a server a
# user's wine program started with the prefix written with a trailing
# slash serves the job and outlives the session's idle end with the user's
# program; a job through a bind mount uses the running session, which
# still ends at its idle time once the mount is gone; after the checkout is
# moved while its session runs, a job in the new place uses that session,
# which ends at its idle time there, and --stop there ends a session
# started in the old place.
#
# The checkout here is a build tree of its own beside the real one (its
# programs are the real tree's, through a link), so its session is its own
# and the tree can be moved.
# Usage: main_job_session_folder.sh <source root> <build dir> <work folder>
set -u
root=$1 build=$2 work=$3
. "$(dirname "$0")/main_job_helpers.sh"
rose_work
own_tree "$work/checkout-a/build"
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
stop() { output=$(MAIN_JOB_BUILD="$1" bash "$root/tools/main-job.sh" --stop 2>&1); status=$?; }
processes() { tree_processes "$@"; }
# Waits for the session of tree $1 to have ended: no keeper, no wine
# process; whether it did.
session_ends() {
  local keeper
  keeper=$(keeper_of "$1")
  wait_for "$long_wait" none processes "$1" && ends "$keeper"
}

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
user_program=$(identity_of "$user")
# Its server up, not the program alone (which starts the server after it).
wait_for "$long_wait" some processes "$work/checkout-a/build" --server ||
  fail "the user's program started no server on the prefix"
MAIN_JOB_IDLE=1 job "$work/checkout-a/build" slash.stream
echo "$output"
[ $status -eq 0 ] || fail "the job beside a user's program on \"$prefix/\": status $status"
grep -q "== wine: a wine server the session did not start runs on its prefix" <<<"$output" ||
  fail "the job did not take the server the user's program started"
user_server=$(tree_server "$work/checkout-a/build")
# Past the session's idle end (its keeper ended) the user's program and
# its server run on.
session_keeper=$(keeper_of "$work/checkout-a/build")
ends "$session_keeper" || fail "the keeper of the session beside the user's server runs on past its idle time"
running "$user_program" || fail "the user's program ended with the session's idle end"
running "$user_server" || fail "the server the user's program started ended with the session's idle end"
exec 3>&-
ends "$user_program" || fail "the user's program did not end when its input closed"
wait "$user"
# That server ends with the user's last program, as wine's own start made
# it: the rows below run in a session the job started.
ends "$user_server" || fail "the server the user's program started outlives it"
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
  # A session started through the mount ends at its idle time once the
  # mount is gone.
  stop "$work/checkout-a/build"
  MAIN_JOB_IDLE=2 job "$work/bound/build" bound-idle.stream
  grep -q "== wine: starting" <<<"$output" || fail "the job through the mount after --stop started no session"
  # Lazily, as the session's processes work in it.
  umount -l "$mounted" && mounted=""
  sleep 2
  session_ends "$work/checkout-a/build" ||
    fail "the session started through a mount outlives the mount and its idle time"
else
  echo "this machine does not let the test bind-mount a folder: that row is left out"
fi

# The checkout moved while its session runs: the job in the new place uses
# that session, which ends at its idle time there, and --stop there ends a
# session started in the old place.
job "$work/checkout-a/build" before-move.stream
server=$(tree_server "$work/checkout-a/build")
mv "$work/checkout-a" "$work/checkout-b"
# Held past the job (as a job holds it) until its server was compared: its
# idle time may come before that on a busy machine.
hold_session_lock "$work/checkout-b/build/main-job-session/jobs.lock"
MAIN_JOB_IDLE=2 job "$work/checkout-b/build" moved.stream
echo "$output"
[ $status -eq 0 ] || fail "the job in the moved checkout: status $status"
grep -q "== wine: starting" <<<"$output" && fail "the job in the moved checkout started a second session"
[ "$(tree_server "$work/checkout-b/build")" = "$server" ] || fail "no session found in the moved checkout"
release_session_lock
sleep 2
session_ends "$work/checkout-b/build" || fail "the moved session did not end at its idle time"
running "$server" && fail "the moved session's server $server runs on past its idle time"
mv "$work/checkout-b" "$work/checkout-a"
job "$work/checkout-a/build" moved-back.stream
server=$(tree_server "$work/checkout-a/build")
mv "$work/checkout-a" "$work/checkout-b"
stop "$work/checkout-b/build"
echo "$output"
grep -q "main-job: the wine session stopped" <<<"$output" || fail "--stop in the moved checkout: $output"
ends "$server" || fail "the moved session's server $server runs on after --stop"
finish "main job session folder"
