"""The main job's wine session without a job, for the tests' set-up and
clean-up: `session_command.py start <build>` starts it (it then ends at
its idle time, or with `stop`), `session_command.py stop <build>` stops it
as --stop does."""

import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.realpath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.join(os.path.dirname(os.path.dirname(HERE)), "testing", "harness"))

import session  # noqa: E402
import session_stop  # noqa: E402
import stopping  # noqa: E402
from say import JobEnd, message  # noqa: E402


def main(argv):
    if len(argv) != 2 or argv[0] not in ("start", "stop"):
        print("usage: session_command.py start|stop <build-dir>", file=sys.stderr)
        return 2
    stopping.install()
    build_dir = os.path.realpath(os.fsencode(argv[1]))
    if argv[0] == "stop":
        return session_stop.stop(build_dir)
    try:
        session.Session(os.fsencode(os.path.dirname(os.path.dirname(HERE))), build_dir).start()
    except JobEnd as end:
        message(end.text)
        return end.status
    finally:
        stopping.end_all()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
