#!/usr/bin/env python3
"""tools/status-load.sh stops the wine session it started, whether its
program passes or fails, and when the script alone is sent SIGTERM, or its
process group SIGINT as Ctrl-C sends it, while the program runs: the run
then ends at once with 128 plus the signal's number, and after each run no
process of the session's prefix is left (its screen, its wineserver, wine's
services). A script started with SIGINT ignored, as a shell without job
control starts a command in the background, keeps it ignored.

Usage: status_load_script_test.py <source-dir> <build-dir>

Each run writes a file of its own, made empty before the run starts; a
signal is sent once the run's own output says its program runs (its
handlers are set before its first step); the script is known by its
Popen, which is not reaped before the test has done signalling it.
"""
import os
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(sys.argv[1]).resolve()
BUILD = Path(sys.argv[2]).resolve()
SESSION = BUILD / "status-load"
PREFIX = SESSION / "wineprefix"
sys.path.insert(0, str(ROOT / "tools" / "render_page" / "tests"))
from main_job_waits import until  # noqa: E402

# The soak's first measure, printed as it starts.
SOAK_STARTED = b" s: private"
# The session's start on a busy machine takes well under this; a soak that
# never starts has ten minutes to go.
START_SECONDS = 240
# The session's stop takes a few seconds; the soak had ten minutes to go.
END_SECONDS = 120


def leftovers():
    """The processes whose environment names the session's prefix, a fixed
    string (the screen is started with it too), with their command lines."""
    wanted = b"WINEPREFIX=" + bytes(PREFIX)
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/environ" % name, "rb") as f:
                if wanted not in f.read().split(b"\0"):
                    continue
            with open("/proc/%s/cmdline" % name, "rb") as f:
                found.append("  %s %s" % (name, f.read().replace(b"\0", b" ").decode(errors="replace")))
        except OSError:
            pass
    return found


def start(output, *args, ignore_sigint=False):
    """The script with `args`, in a process group of its own as a terminal
    gives a command, its output in the file `output`; SIGINT taken as a
    terminal's command takes it, or ignored, whatever this test was
    started with (a test started in the background of a script has it
    ignored, and so would its children)."""
    environment = dict(os.environ, STATUS_LOAD_BUILD=str(BUILD), STATUS_LOAD_PREBUILT="1")
    sigint = signal.SIG_IGN if ignore_sigint else signal.SIG_DFL
    with open(output, "wb") as f:
        return subprocess.Popen(
            ["bash", str(ROOT / "tools" / "status-load.sh"), *args], stdout=f, stderr=subprocess.STDOUT,
            stdin=subprocess.DEVNULL, env=environment, start_new_session=True,
            preexec_fn=lambda: signal.signal(signal.SIGINT, sigint))


def read(output):
    with open(output, "rb") as f:
        return f.read()


def ran(script, output):
    """Waits for the signalled `script` to end; its status, or None (and
    its group killed) when it did not end in time."""
    try:
        return script.wait(timeout=END_SECONDS)
    except subprocess.TimeoutExpired:
        # Not reaped yet: its number and group are still its own.
        os.killpg(script.pid, signal.SIGKILL)
        script.wait()
        return None


# (name, arguments, signals sent to the script alone or its group once the
# soak runs, expected status, started with SIGINT ignored)
CASES = [
    ("a run that passes", ["starts", "1", "1"], [], 0, False),
    ("a run whose program refuses its arguments", ["starts"], [], 2, False),
    ("SIGTERM to the script alone during a soak", ["soak", "600", "1"], [("script", signal.SIGTERM)], 143, False),
    ("Ctrl-C (SIGINT to the process group) during a soak", ["soak", "600", "1"], [("group", signal.SIGINT)], 130,
     False),
    # SIGINT first: taken, it would give 130.
    ("a script started with SIGINT ignored: a Ctrl-C passes it by, SIGTERM stops it", ["soak", "600", "1"],
     [("group", signal.SIGINT), ("script", signal.SIGTERM)], 143, True),
]


def run_case(folder, index, name, args, signals, expected, ignore_sigint):
    """The failures of one case, as lines."""
    output = folder / ("run-%d.out" % index)
    failures = []
    script = start(output, *args, ignore_sigint=ignore_sigint)
    if signals:
        try:
            until(lambda: SOAK_STARTED in read(output) or script.poll() is not None, "the soak's first measure",
                  START_SECONDS)
        except AssertionError as waited:
            failures.append("the program did not start its soak (%s)" % waited)
        if script.poll() is None:
            for to, number in signals:
                if to == "group":
                    os.killpg(script.pid, number)
                else:
                    script.send_signal(number)
        elif SOAK_STARTED not in read(output):
            failures.append("the script ended before its soak started")
        status = ran(script, output)
        if status is None:
            failures.append("the script still ran %d s after the signal" % END_SECONDS)
    else:
        status = script.wait()
    if status is not None and status != expected:
        failures.append("status %d, expected %d" % (status, expected))
    if failures:
        failures.append("its output:\n" + read(output).decode(errors="replace"))
    # A process that was killed may take a moment to be gone.
    try:
        until(lambda: not leftovers(), "the session's processes to be gone", 30)
    except AssertionError:
        failures.append("left running after the script ended:\n" + "\n".join(leftovers()))
        subprocess.run([str(ROOT / "testing" / "harness" / "wine-session.sh"), "stop", str(SESSION)],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return failures


def main():
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        for index, case in enumerate(CASES):
            started = time.monotonic()
            failures = run_case(Path(folder), index, *case)
            took = time.monotonic() - started
            if failures:
                failed += 1
                print("FAIL %s (%.0f s): %s" % (case[0], took, "\n  ".join(failures)), flush=True)
            else:
                print("ok   %s (%.0f s)" % (case[0], took), flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
