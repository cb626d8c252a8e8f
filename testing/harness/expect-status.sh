#!/bin/bash
# Runs a ctest entry's command and judges its exit status. ctest judges an
# entry that has a pass expression (PASS_REGULAR_EXPRESSION) by its output
# alone, so such an entry runs through this script
# (cmake/ProjectOutputTests.cmake): a status other than the one the entry
# expects is named in a line that its fail expression matches.
#   expect-status.sh <status> <command> [args...]
set -u
expected=$1
shift
"$@"
status=$?
if [ "$status" -ne "$expected" ]; then
  echo "expect-status: $(basename "$1") ended with status $status where the entry expects status $expected"
  exit 1
fi
exit 0
