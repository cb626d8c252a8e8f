#!/bin/bash
# Runs one Windows test program in the build tree's wine session.
# Usage: wine-run.sh <build-dir> <program.exe> [args...]
set -u
. "$(dirname "$0")/wine-env.sh" "$1"
shift
exec "$WINE" "$@"
