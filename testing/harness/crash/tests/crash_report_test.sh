#!/bin/bash
# The crash report of a test program: a thread that calls a null pointer
# ends the program with the access violation's status, and the report names
# the call (execution of 0) and, as the frame after it, the function that
# made it.
#   crash_report_test.sh <build-dir> <crash_probe.exe>
set -u
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$here/../../wine-run.sh" "$1" "$2" 2>&1 | tr -d '\r' >"$out"
status=${PIPESTATUS[0]}
cat "$out"
fail() { echo "crash_report_test: $*"; exit 1; }
[ "$status" -eq 5 ] || fail "the probe ended with status $status, not 5 (an access violation)"
grep -q '^crash: exception 0xc0000005 at 0x0 in thread ' "$out" || fail "no line names the exception and its address"
grep -q '^crash: execution of 0x0$' "$out" || fail "no line says the fault was an execution of address 0"
grep -q '^crash:   #0 0x0 (in no module)$' "$out" || fail "frame 0 is not the null address"
function_at=$(sed -n 's/^probe: CallsNothing at +0x\([0-9a-f]*\)$/\1/p' "$out")
frame=$(sed -n 's/^crash:   #1 crash_probe\.exe+0x\([0-9a-f]*\)$/\1/p' "$out")
[ -n "$function_at" ] || fail "the probe did not say where its function lies"
[ -n "$frame" ] || fail "frame 1 is not in crash_probe.exe"
# The return address lies inside the calling function, a few bytes in.
distance=$(( 0x$frame - 0x$function_at ))
[ "$distance" -gt 0 ] && [ "$distance" -lt 64 ] ||
  fail "frame 1 (+0x$frame) is not inside the calling function (+0x$function_at)"
grep -q '^crash:   #2 crash_probe\.exe+' "$out" || fail "the frames stop at the caller: the worker is not named"
echo "crash_report_test: the report names the null call and its caller"
