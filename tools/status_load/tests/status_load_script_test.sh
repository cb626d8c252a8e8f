#!/bin/bash
# tools/status-load.sh stops the wine session it started, whether its
# program passes or fails: after each run no process of the session's prefix
# is left (its screen, its wineserver, wine's services).
# Usage: status_load_script_test.sh <source-dir> <build-dir>
set -u
root=$1
build=$(cd "$2" && pwd)
session=$build/status-load
prefix=$session/wineprefix
out=$(mktemp)
trap 'rm -f "$out"' EXIT
failures=0

# The processes whose environment names the session's prefix (the screen is
# started with it too).
leftovers() {
  local file pid
  for file in $(grep -lsxz "WINEPREFIX=$prefix" /proc/[0-9]*/environ); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    echo "  $pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
  done
}

# run <name> <expected status> <arguments...>
run() {
  local name=$1 expected=$2 status left wait
  shift 2
  STATUS_LOAD_BUILD=$build STATUS_LOAD_PREBUILT=1 bash "$root/tools/status-load.sh" "$@" >"$out" 2>&1
  status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "FAIL $name: status $status, expected $expected"
    cat "$out"
    failures=$((failures + 1))
  fi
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

run "a run that passes" 0 starts 1 1
run "a run whose program refuses its arguments" 2 starts
[ "$failures" -eq 0 ]
