#!/bin/bash
# The status library under its callers' load, by hand (tools/README.md):
# builds status_load in build/win64, starts a wine session of its own,
# installs the test printers, runs status_load with the given arguments and
# stops the session it started, however the run ends (a signal to this
# script is passed on). The work is tools/status_load/status_load_run.py's.
#   bash tools/status-load.sh soak 7200 2          # the two-hour soak
#   bash tools/status-load.sh memory status 200 1000 --kept
#   bash tools/status-load.sh starts 8 60
#   bash tools/status-load.sh windows 20
# STATUS_LOAD_BUILD names another build tree; JOBS the build's parallel jobs;
# STATUS_LOAD_PREBUILT=1 takes the build tree as it stands; STATUS_LOAD_SESSION
# the session's folder (default <build>/status-load).
exec python3 "$(dirname "$0")/status_load/status_load_run.py" "$@"
