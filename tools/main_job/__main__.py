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
# Which processes are a wine session's: the rule the session scripts use.
sys.path.insert(1, os.path.join(os.path.dirname(os.path.dirname(HERE)), "testing", "harness"))

import say  # noqa: E402
import stopping  # noqa: E402

# Before anything else: a signal while the job is still being read in says
# what stopped it, as one at any later point does.
stopping.install()
say.keep_standard_numbers()


def _main():
    try:
        try:
            import job
            import working_folder
            try:
                working_folder.leave_if_removed()
            except say.Refusal as refused:
                say.message(refused.text)
                return refused.status
            return job.main(os.fsencode(os.path.dirname(os.path.dirname(HERE))),
                            [os.fsencode(a) for a in sys.argv[1:]])
        finally:
            # Nothing the job started runs on after it, whatever ended it.
            stopping.end_all()
    except stopping.Stopped as stopped:
        return stopping.say_stopped(stopped.number, b": the job did not finish")


if __name__ == "__main__":
    sys.exit(_main())
