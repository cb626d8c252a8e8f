#!/bin/bash
# The status library under its callers' load, by hand: builds status_load in
# build/win64, starts the build tree's wine session, installs the test
# printers, runs status_load with the given arguments and stops the session.
#   bash tools/status-load.sh soak 1860 2          # the 31-minute soak
#   bash tools/status-load.sh memory status 200 1000 --kept
#   bash tools/status-load.sh starts 8 60
# STATUS_LOAD_BUILD names another build tree; JOBS the build's parallel jobs.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: bash tools/status-load.sh memory|starts|soak ..." >&2; exit 2; }
cd "$root"
build=$(realpath -m -- "${STATUS_LOAD_BUILD:-build/win64}")
[ -f "$build/CMakeCache.txt" ] || cmake --preset win64 -B "$build" >/dev/null
cmake --build "$build" -j "${JOBS:-3}" --target status_load fixture_printers_setup >/dev/null
session=
cleanup() { [ -z "$session" ] || testing/harness/wine-session.sh stop "$build" >/dev/null 2>&1 || true; }
trap cleanup EXIT
testing/harness/wine-session.sh start "$build" >/dev/null
session=1
winpath() { printf 'Z:%s' "${1//\//\\}"; }
wineps=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/wineps.drv
testing/harness/wine-run.sh "$build" "$build/bin/fixture_printers_setup.exe" "$(winpath "$wineps")" \
  "$(winpath "$root/testing/fixtures/printers/data")" >/dev/null
cd "$build/bin"
"$root/testing/harness/wine-run.sh" "$build" "$build/bin/status_load.exe" "$@"
