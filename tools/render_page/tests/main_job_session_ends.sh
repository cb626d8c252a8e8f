#!/bin/bash
# What ends the main job's wine session besides its idle time and --stop,
# and what a damaged session does to the next job. Its session folder
# removed while it runs: its keeper ends its server at once, --stop finds
# no session, and the next job starts a fresh one that nothing of the old
# ends. The build tree removed under a rendering job: the job says that is
# what stopped it. The server's socket folder removed (a cleaner of /tmp):
# the next job starts the session again rather than a second server on
# the prefix, and --stop then leaves nothing. A system library removed from
# the prefix: the next job has the prefix made again and is served. Its
# keeper killed: the session ends with it. Its keeper stopped (SIGSTOP):
# --stop still ends the session and the keeper.
#
# The checkout here is a build tree of its own beside the real one (its
# programs are the real tree's, through a link), so its session is its own.
# Usage: main_job_session_ends.sh <source root> <build dir> <work folder>
set -u
root=$1 build=$2 work=$3
. "$(dirname "$0")/main_job_helpers.sh"
rose_work
session_in_own_tree
server_of() { tree_server "$tree"; }

# The session folder removed while the session runs.
job first.stream
[ $status -eq 0 ] || fail "the first job: status $status"
server=$(server_of)
keeper=$(keeper_of "$tree")
running "$server" && running "$keeper" || fail "no session after the first job"
remove_all "$tree/main-job-session" || fail "the session folder could not be removed"
ends "$server" || fail "the server of a removed session folder runs on"
ends "$keeper" || fail "the keeper of a removed session folder runs on"
stop
echo "$output"
[ $status -eq 0 ] && grep -q "main-job: no wine session is running" <<<"$output" ||
  fail "--stop after the session folder went: status $status, $output"
MAIN_JOB_IDLE=600 job fresh.stream
echo "$output"
[ $status -eq 0 ] || fail "the job after the session folder went: status $status"
grep -q "== wine: starting" <<<"$output" || fail "the job after the session folder went started no session"

# The build tree removed while a job renders.
ramp_ppm "$work/out/large.ppm" 2000 6000
(cd "$work/out" && MAIN_JOB_BUILD="$tree" MAIN_JOB_PREBUILT=1 exec bash "$root/tools/main-job.sh" large.ppm \
   large.stream >"$work/large.log" 2>&1) &
large=$!
wait_for "$long_wait" under_way "$work/out" || fail "the job's render was not seen under way"
# Its program held stopped (which its watchdog does not count) until the
# job has ended: a busy machine's render could end before the removal, or
# before the session's end that the removal brings.
large_job=$(identity_of "$large")
program=$(identity_of "$(pgrep -P "$large" -f render_page.exe)")
signal_process STOP "$program"
server=$(server_of)
remove_all "$tree" || fail "the build tree could not be removed"
ends "$large_job" || fail "the job whose build tree went runs on"
! running "$program" || signal_process CONT "$program"
wait "$large"
status=$?
cat "$work/large.log"
[ $status -eq 1 ] || fail "the job whose build tree went: status $status"
grep -q "main-job: the build tree $(cd "$work/checkout" && pwd -P)/build was removed during the job: the job did \
not finish; nothing at large.stream changed" "$work/large.log" || fail "the job does not say its build tree went"
ends "$server" || fail "the server of a removed build tree runs on"
own_tree "$tree"

# The server's socket folder removed while the session runs (its own:
# the folder above it may be a runtime folder other sessions share). The
# keeper ends the session, or the job that comes first finds it lost: a
# fresh session serves the job either way.
job socket-before.stream
server=$(server_of)
rm -rf "$(readlink "/proc/${server%% *}/cwd")"
job socket-after.stream
echo "$output"
[ $status -eq 0 ] || fail "the job after the socket folder went: status $status"
grep -q "== wine: starting" <<<"$output" || fail "the job after the socket folder went started no fresh session"
ends "$server" || fail "the server whose socket folder went runs on"
[ "$(processes --server | wc -l)" = 1 ] || fail "servers on the prefix: $(processes --server)"
stop
[ $status -eq 0 ] || fail "--stop after the socket folder went: $output"
[ -z "$(processes)" ] || fail "processes left after --stop: $(processes)"

# A system library removed from the prefix while the session runs.
job library-before.stream
rm "$tree/main-job-session/prefix/drive_c/windows/system32/kernel32.dll"
job library-after.stream
echo "$output"
[ $status -eq 0 ] || fail "the job after kernel32.dll went: status $status"
grep -q "wine cannot start in the job's prefix .*could not load kernel32.dll.*: it is made again" <<<"$output" ||
  fail "the job after kernel32.dll went does not say the prefix is made again"

# The keeper killed: its server, and every program it served, end with it.
job killed-keeper.stream
server=$(server_of)
keeper=$(keeper_of "$tree")
signal_process KILL "$keeper"
ends "$server" || fail "the server of a killed keeper runs on"
wait_for "$long_wait" none processes
[ -z "$(processes)" ] || fail "processes of a killed keeper's session run on: $(processes)"

# The keeper stopped: --stop ends it and its session all the same.
job stopped-keeper.stream
server=$(server_of)
keeper=$(keeper_of "$tree")
signal_process STOP "$keeper"
stop
echo "$output"
[ $status -eq 0 ] && grep -q "main-job: the wine session stopped" <<<"$output" ||
  fail "--stop beside a stopped keeper: status $status, $output"
grep -q "killed" <<<"$output" && fail "--stop had to kill the stopped keeper"
running "$keeper" && fail "the stopped keeper runs on after --stop" && signal_process KILL "$keeper"
running "$server" && fail "the stopped keeper's server runs on after --stop"
[ -z "$(processes)" ] || fail "processes left after the last --stop: $(processes)"
finish "main job session ends"
