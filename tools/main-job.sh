#!/bin/bash
# The main job: renders an image (or the built-in test chart) through
# chromel.dll under wine into a printer stream and its page picture.
# Usage: bash tools/main-job.sh [--one-bit] [--mode NAME] [--] [image] [out.stream]
#        bash tools/main-job.sh --stop
# The job is the Python program beside this script (tools/main_job); what
# it does with names, files, temporaries and signals is in tools/README.md.
# Found through any link to this script.
exec python3 "$(dirname -- "$(readlink -f -- "${BASH_SOURCE[0]}")")/main_job" "$@"
