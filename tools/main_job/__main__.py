"""The main job: `python3 tools/main_job [options] [--] [image] [out.stream]`
(tools/main-job.sh starts it). Renders an image through chromel.dll under
wine into a printer stream and its page picture; see tools/README.md."""

import os
import sys

# No compiled files written into the source tree (a clone stays clean).
sys.dont_write_bytecode = True
# The program's own modules beside this file, wherever it was started from
# (a link to it, another folder).
HERE = os.path.dirname(os.path.realpath(__file__))
sys.path.insert(0, HERE)

import job  # noqa: E402

if __name__ == "__main__":
    sys.exit(job.main(os.fsencode(os.path.dirname(os.path.dirname(HERE))), [os.fsencode(a) for a in sys.argv[1:]]))
