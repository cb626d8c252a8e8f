#!/bin/bash
# What the main job's wine session holds and which server serves its jobs:
# the files its processes keep open once it serves (wine's services keep
# the output of the program that started them for the whole session).
#
# The checkout here is a build tree of its own beside the real one (its
# programs are the real tree's, through a link), so its session is its own.
# Usage: main_job_session_server.sh <source root> <build dir> <work folder>
set -u
root=$1 build=$2 work=$3
. "$(dirname "$0")/main_job_helpers.sh"
rose_work
tree="$work/checkout/build"
own_tree "$tree"
trap 'bash "$root/tools/main-job-session.sh" stop "$tree" >/dev/null 2>&1' EXIT

job() { build=$tree run_job "$work/out" rose.ppm "$@"; }
processes() { tree_processes "$tree" "$@"; }

# Once the session serves, none of its processes holds a file that was
# removed (but the server's shared memory, files it removes as it makes
# them in its own folder), and wine's services write to the session's log.
MAIN_JOB_IDLE=600 job first.stream
[ $status -eq 0 ] || fail "the job that starts the session: status $status ($(tail -n 1 <<<"$output"))"
log_key=$(stat -L -c %d:%i "$tree/main-job-session/session.log")
server_folder=$(readlink "/proc/$(processes --server | head -n 1)/cwd")
services=0
for pid in $(processes); do
  command=$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline") || continue
  for fd in /proc/"$pid"/fd/*; do
    target=$(readlink "$fd") || continue
    case $target in
      "$server_folder"/*) ;;
      *" (deleted)") fail "process $pid ($command) holds a removed file: $fd -> $target" ;;
    esac
  done
  if [[ $command == *'services.exe'* ]]; then
    services=$pid
    [ "$(stat -L -c %d:%i "/proc/$pid/fd/2")" = "$log_key" ] ||
      fail "services.exe's error output is $(readlink "/proc/$pid/fd/2"), not the session's log"
  fi
done
[ "$services" -ne 0 ] || fail "no services.exe among the session's processes: $(processes)"
finish "main job session server"
