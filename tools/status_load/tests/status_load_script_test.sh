#!/bin/bash
# tools/status-load.sh stops the wine session it started, whether its
# program passes or fails, and when the script alone is sent SIGTERM, or its
# process group SIGINT as Ctrl-C sends it, while the program runs: the run
# then ends at once with 128 plus the signal's number, and after each run no
# process of the session's prefix is left (its screen, its wineserver, wine's
# services).
# Usage: status_load_script_test.sh <source-dir> <build-dir>
set -u
root=$1
build=$(cd "$2" && pwd)
session=$build/status-load
prefix=$session/wineprefix
out=$(mktemp)
trap 'rm -f "$out"' EXIT
failures=0

# The processes whose environment names the session's prefix, a fixed
# string (the screen is started with it too).
leftovers() {
  local file pid
  for file in $(grep -lsxzF -- "WINEPREFIX=$prefix" /proc/[0-9]*/environ); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    echo "  $pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
  done
}

# Waits for the session's processes to be gone; fails the run <name> when
# some are left.
check_leftovers() {
  local name=$1 left wait
  # A process that was killed may take a moment to be gone.
  for wait in $(seq 1 20); do
    [ -n "$(leftovers)" ] || break
    sleep 0.5
  done
  left=$(leftovers)
  if [ -n "$left" ]; then
    echo "FAIL $name: left running after the script ended:"
    echo "$left"
    failures=$((failures + 1))
    "$root/testing/harness/wine-session.sh" stop "$session" >/dev/null 2>&1
  else
    echo "ok   $name"
  fi
}

# expect_status <name> <status> <expected status>: the script's output
# shown when they differ.
expect_status() {
  if [ "$2" -ne "$3" ]; then
    echo "FAIL $1: status $2, expected $3"
    cat "$out"
    failures=$((failures + 1))
  fi
}

# run <name> <expected status> <arguments...>
run() {
  local name=$1 expected=$2 status
  shift 2
  STATUS_LOAD_BUILD=$build STATUS_LOAD_PREBUILT=1 bash "$root/tools/status-load.sh" "$@" >"$out" 2>&1
  status=$?
  expect_status "$name" "$status" "$expected"
  check_leftovers "$name"
}

# signalled <name> <signal> <expected status> script|group: a soak of ten
# minutes, sent the signal once its program has printed its first measure;
# the script must end within the wait below with the expected status.
signalled() {
  local name=$1 signal=$2 expected=$3 to=$4 pid status wait
  # A group of its own, as a terminal gives a command (setsid keeps the pid).
  STATUS_LOAD_BUILD=$build STATUS_LOAD_PREBUILT=1 setsid bash "$root/tools/status-load.sh" soak 600 1 \
    >"$out" 2>&1 &
  pid=$!
  for wait in $(seq 1 240); do
    grep -q " s: private" "$out" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  if ! grep -q " s: private" "$out"; then
    echo "FAIL $name: the program did not start its soak"
    cat "$out"
    failures=$((failures + 1))
  fi
  if [ "$to" = group ]; then kill -s "$signal" -- "-$pid"; else kill -s "$signal" "$pid"; fi
  # The session's stop takes a few seconds; the soak had ten minutes to go.
  for wait in $(seq 1 120); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL $name: the script still runs 60 s after the signal"
    kill -s KILL -- "-$pid" 2>/dev/null
    failures=$((failures + 1))
  fi
  wait "$pid"
  status=$?
  expect_status "$name" "$status" "$expected"
  check_leftovers "$name"
}

run "a run that passes" 0 starts 1 1
run "a run whose program refuses its arguments" 2 starts
signalled "SIGTERM to the script alone during a soak" TERM 143 script
signalled "Ctrl-C (SIGINT to the process group) during a soak" INT 130 group
[ "$failures" -eq 0 ]
