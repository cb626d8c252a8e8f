#!/bin/bash
# Runs one Windows test program in the build tree's wine session.
# Usage: wine-run.sh <build-dir> <program.exe> [args...]
set -u
. "$(dirname "$0")/wine-env.sh" "$1"
shift
started=$(date +%s.%N)
"$WINE" "$@"
status=$?
# A failure with no output of its own still says how and when it ended.
if [ $status -ne 0 ]; then
  echo "wine-run: $(basename "$1") ended with status $status after" \
       "$(echo "$(date +%s.%N) - $started" | bc) s" >&2
fi
exit $status
