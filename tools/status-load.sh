#!/bin/bash
# The status library under its callers' load, by hand: builds status_load in
# build/win64, starts a wine session of its own, installs the test printers,
# runs status_load with the given arguments and stops the session it started,
# however the run ends.
#   bash tools/status-load.sh soak 7200 2          # the two-hour soak
#   bash tools/status-load.sh memory status 200 1000 --kept
#   bash tools/status-load.sh starts 8 60
#   bash tools/status-load.sh windows 20
# STATUS_LOAD_BUILD names another build tree; JOBS the build's parallel jobs;
# STATUS_LOAD_PREBUILT=1 takes the build tree as it stands. The session (its
# prefix, screen and wineserver) lives in <build>/status-load, or in the
# folder STATUS_LOAD_SESSION names: never the tests' session of the tree, so
# a run and the tree's tests do not stop each other's wine.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
harness=$root/testing/harness
[ $# -ge 1 ] || { echo "usage: bash tools/status-load.sh memory|starts|soak|windows ..." >&2; exit 2; }
build=$(cd "$root" && realpath -m -- "${STATUS_LOAD_BUILD:-build/win64}")
session=$(cd "$root" && realpath -m -- "${STATUS_LOAD_SESSION:-$build/status-load}")
if [ "${STATUS_LOAD_PREBUILT:-0}" != 1 ]; then
  [ -f "$build/CMakeCache.txt" ] || (cd "$root" && cmake --preset win64 -B "$build" >/dev/null)
  cmake --build "$build" -j "${JOBS:-3}" --target status_load fixture_printers_setup >/dev/null
fi
mkdir -p "$session"
# One run a session: a second would restart the first one's wine under it.
# The lock (fd 7) is closed for every process the run starts, so nothing of
# the session keeps it after the run.
exec 7>"$session/run.lock"
flock -n 7 || { echo "status-load: another run uses the session in $session" >&2; exit 2; }

started=
stop_session() {
  [ -n "$started" ] || return 0
  started=
  "$harness/wine-session.sh" stop "$session" >/dev/null 7>&- ||
    echo "status-load: the wine session in $session did not stop" >&2
}
trap stop_session EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
[ -f "$session/wineprefix/.ready" ] || echo "status-load: making the wine prefix in $session (once)" >&2
# Marked before the start: a start that fails half-way leaves processes to stop.
started=1
"$harness/wine-session.sh" start "$session" >/dev/null 7>&-
winpath() { printf 'Z:%s' "${1//\//\\}"; }
wineps=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/wineps.drv
"$harness/wine-run.sh" "$session" "$build/bin/fixture_printers_setup.exe" "$(winpath "$wineps")" \
  "$(winpath "$root/testing/fixtures/printers/data")" >/dev/null 7>&-
cd "$build/bin"
"$harness/wine-run.sh" "$session" "$build/bin/status_load.exe" "$@" 7>&-
