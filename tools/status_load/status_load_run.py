#!/usr/bin/env python3
"""The status library under its callers' load, by hand (tools/status-load.sh
starts this): builds status_load, starts a wine session of its own, installs
the test printers, runs status_load with the given arguments and stops the
session it started, however the run ends.

A signal that ends the run (SIGINT from Ctrl-C, SIGTERM, SIGHUP), sent to
this script alone or to its whole process group, ends the step that runs
(the build, the session's start, the program) with SIGTERM;
the session is stopped and the script exits with 128 plus the signal's
number, leaving no process of the run. The handlers are set before the
first step starts, so once the program has printed anything a signal is
taken. A signal the script was started with ignored stays ignored, for it
and for what it starts, as a shell leaves it (nohup's SIGHUP, the SIGINT of
a command a script starts in the background, which a Ctrl-C at the
terminal is not meant to stop).

Environment: STATUS_LOAD_BUILD names another build tree (default
build/win64); JOBS the build's parallel jobs; STATUS_LOAD_PREBUILT=1 takes
the build tree as it stands; STATUS_LOAD_SESSION the session's folder
(default <build>/status-load), never the tests' session of the tree, so that
a run and the tree's tests do not stop each other's wine.
"""
import fcntl
import os
import signal
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
HARNESS = ROOT / "testing" / "harness"
WINEPS = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/wineps.drv"
ENDING_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)
USAGE = "usage: bash tools/status-load.sh memory|starts|soak|windows ..."


def from_root(path):
    """A path as given, relative to the checkout's top folder."""
    return Path(os.path.normpath(ROOT / path))


def winpath(path):
    return "Z:" + str(path).replace("/", "\\")


class Run:
    """The steps of one run, each a child process in a group of its own, so
    that a signal reaches every process of the step that runs at the time."""

    def __init__(self):
        self.child = None
        self.signal = None

    def on_signal(self, number, _frame):
        if self.signal is None:
            self.signal = number
        self.stop_child()

    def stop_child(self):
        # The step is ended with SIGTERM whatever the signal was: wine hands
        # a SIGINT to the program's console Ctrl-C handling, which does not
        # always end it, and the shell that waits for it then waits on.
        if self.child is not None and self.child.poll() is None:
            try:
                os.killpg(self.child.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass

    def step(self, command, **options):
        """Runs one step to its end; its exit status, or None when a signal
        came before it could start."""
        if self.signal is not None:
            return None
        self.child = subprocess.Popen(command, start_new_session=True, **options)
        try:
            # A signal that came while the step was being started.
            if self.signal is not None:
                self.stop_child()
            return self.child.wait()
        finally:
            self.child = None


def main(argv):
    if not argv:
        print(USAGE, file=sys.stderr)
        return 2
    build = from_root(os.environ.get("STATUS_LOAD_BUILD", "build/win64"))
    session = from_root(os.environ.get("STATUS_LOAD_SESSION", str(build / "status-load")))
    run = Run()
    for number in ENDING_SIGNALS:
        if signal.getsignal(number) != signal.SIG_IGN:
            signal.signal(number, run.on_signal)

    if os.environ.get("STATUS_LOAD_PREBUILT", "0") != "1":
        if not (build / "CMakeCache.txt").is_file():
            if run.step(["cmake", "--preset", "win64", "-B", str(build)], cwd=ROOT, stdout=subprocess.DEVNULL):
                return ended(run, 1)
        status = run.step(["cmake", "--build", str(build), "-j", os.environ.get("JOBS", "3"), "--target",
                           "status_load", "fixture_printers_setup"], stdout=subprocess.DEVNULL)
        if status != 0:
            return ended(run, 1)

    session.mkdir(parents=True, exist_ok=True)
    # One run a session: a second would restart the first one's wine under
    # it. The lock's file is closed in every process the run starts.
    lock = open(session / "run.lock", "w")
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        print(f"status-load: another run uses the session in {session}", file=sys.stderr)
        return 2

    # Marked as started before the start: one that fails half-way, or is
    # stopped, leaves processes to stop.
    if not (session / "wineprefix" / ".ready").is_file():
        print(f"status-load: making the wine prefix in {session} (once)", file=sys.stderr)
    status = 1
    try:
        if run.step([str(HARNESS / "wine-session.sh"), "start", str(session)], stdout=subprocess.DEVNULL) != 0:
            return ended(run, 1)
        bin_dir = build / "bin"
        setup = [str(HARNESS / "wine-run.sh"), str(session), str(bin_dir / "fixture_printers_setup.exe"),
                 winpath(WINEPS), winpath(ROOT / "testing" / "fixtures" / "printers" / "data")]
        if run.step(setup, stdout=subprocess.DEVNULL) != 0:
            return ended(run, 1)
        status = run.step([str(HARNESS / "wine-run.sh"), str(session), str(bin_dir / "status_load.exe"), *argv],
                          cwd=bin_dir)
        return ended(run, status if status is not None else 1)
    finally:
        # A second signal does not cut the stop short.
        for number in ENDING_SIGNALS:
            signal.signal(number, signal.SIG_IGN)
        stopped = subprocess.run([str(HARNESS / "wine-session.sh"), "stop", str(session)],
                                 stdout=subprocess.DEVNULL, check=False)
        if stopped.returncode != 0:
            print(f"status-load: the wine session in {session} did not stop", file=sys.stderr)


def ended(run, status):
    """The run's exit status: 128 plus the signal that stopped it, if one
    did; otherwise the status its last step gave."""
    if run.signal is not None:
        print(f"status-load: stopped by {signal.Signals(run.signal).name}", file=sys.stderr)
        return 128 + run.signal
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
