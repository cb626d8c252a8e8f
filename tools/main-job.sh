#!/bin/sh
# The main job: renders an image (or the built-in test chart) through
# chromel.dll under wine into a printer stream and its page picture.
# Usage: bash tools/main-job.sh [--one-bit] [--mode NAME] [--] [image] [out.stream]
#        bash tools/main-job.sh --stop
# The job is the Python program beside this script (tools/main_job); what
# it does with names, files, temporaries and signals is in tools/README.md.
# Found through any link to this script. Plain sh: `sh tools/main-job.sh`
# (dash) starts it as bash does, so the script is found by the name it was
# started by ($0), which every shell sets when it runs a script.
# The system's interpreter (the one tools/setup.sh relies on) where there
# is one: a version manager's python3 on PATH is a shell script that takes
# seconds to find the interpreter, and a signal in that time would end the
# job before it can say what stopped it.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
exec "$python" "$(dirname -- "$(readlink -f -- "$0")")/main_job" "$@"
