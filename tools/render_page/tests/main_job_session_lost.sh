#!/bin/bash
# What a lost or damaged session does to the next job, and what its
# keeper's end does to it. The server's socket folder removed (a cleaner
# of /tmp): the next job starts the session again rather than a second
# server on the prefix, and --stop then leaves nothing. A system library
# removed from the prefix: the next job has the prefix made again and is
# served. Its keeper killed: the session ends with it. Its keeper stopped
# (SIGSTOP): --stop still ends the session and the keeper.
#
# The checkout here is a build tree of its own beside the real one (its
# programs are the real tree's, through a link), so its session is its own.
# Usage: main_job_session_lost.sh <source root> <build dir> <work folder>
set -u
root=$1 build=$2 work=$3
. "$(dirname "$0")/main_job_helpers.sh"
rose_work
session_in_own_tree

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
finish "main job session lost"
