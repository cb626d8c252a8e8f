#!/usr/bin/env python3
"""One test run of the test command: ctest in a process group of its own,
its report into a file, its status as this program's.

    test_run.py <build tree> <report> <ctest> [ctest arguments...]

Stopped (SIGTERM, SIGINT, SIGHUP) before the run ends, it ends the whole
group, then runs the clean-up entries (FIXTURES_CLEANUP) of the fixtures
whose set-up entry the run started (its report names each entry as it
starts); last, every process the run started that is still there (one
that left the group, as a test's own session does) gets SIGTERM, and SIGKILL
when it outlives the grace, but for the main job's session of the tree (its
wine processes and its keeper, which ends it at its idle time) when a
user's job runs in it: a fixture started it, and a user's job in the tree
took it up meanwhile, which its stop refuses to end and neither does this
run. That session is known by its prefix folder (as wine_processes keys
it), so the path the session script prints may name the prefix through a
link or with a trailing slash. Each process left is
signalled through a pidfd opened on the number read from /proc and checked
to be the process that was read (the same start time): one that ended and
was reaped since may have left its number to a process that is none of the
run's. It ends with 128 + the signal's number.

ctest, when it is sent SIGTERM, ends alone: its running tests run on under
PID 1, and the fixtures' clean-up entries (the SNMP agent's and the wine
sessions' stops) never run, so a failed build after the run started would
leave them behind. This program is their subreaper (Linux), so that what
the run leaves behind stays its descendant and can be found.
"""
import collections
import ctypes
import os
import re
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# No compiled files written into the source tree (a clone stays clean).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "cmake"))
sys.path.insert(0, os.path.join(ROOT, "testing", "harness"))
sys.path.insert(0, os.path.join(ROOT, "tools", "main_job"))
from list_tests import list_tests  # noqa: E402
import keeper_state  # noqa: E402
import wine_processes  # noqa: E402

# What the run's processes get to end on SIGTERM before they are killed.
GRACE_SECONDS = 10
# A clean-up entry without a limit of its own gets ctest's for it.
CLEANUP_SECONDS = 60
STOPS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)
PR_SET_CHILD_SUBREAPER = 36
# ctest's line as an entry starts ("    Start 12: name").
STARTED = re.compile(r"^ *Start +[0-9]+: (.+)$", re.M)
SESSION = os.path.join(ROOT, "tools", "main-job-session.sh")

stopped_by = []
# A process below this one: its number and when it started (clock ticks
# since the machine's start), which tell it from a later process under the
# same number.
Descendant = collections.namedtuple("Descendant", "pid started")


def on_stop(signum, _frame):
    stopped_by.append(signum)


def reap():
    """Collects every child that has ended (orphans the run left end as ours);
    returns {pid: exit code} of those."""
    ended = {}
    while True:
        try:
            pid, status = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return ended
        if pid == 0:
            return ended
        ended[pid] = os.waitstatus_to_exitcode(status)


def descendants():
    """Every living process below this one (Descendant), its start time
    read with its parent."""
    parents = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        fields = wine_processes.stat_fields(int(name))
        if fields and fields[0] != b"Z":
            parents.setdefault(int(fields[1]), []).append(Descendant(int(name), int(fields[19])))
    found, todo = [], [os.getpid()]
    while todo:
        for child in parents.get(todo.pop(), []):
            found.append(child)
            todo.append(child.pid)
    return found


def session_of(pid):
    """The wine session process `pid` is of (wine_processes.key), or None."""
    return getattr(wine_processes.process(pid), "session", None)


def spared(found, held):
    """Of `found`, those not of the held session (None: all): neither its
    wine processes nor its keeper."""
    if held is None:
        return found
    session, keeper = held
    return [one for one in found if session_of(one.pid) != session and one != keeper]


def keeper_of(folder):
    """The session's keeper (a Descendant), as it noted itself in its
    session folder, or None."""
    state = keeper_state.read(folder)
    return Descendant(state.keeper, state.keeper_started) if state else None


def send(found, signum):
    """`signum` to each Descendant of `found` that its number still is:
    through a pidfd checked against the start time that was read, never to
    the number alone."""
    for one in found:
        fd = wine_processes.handle(one)
        if fd is None:
            continue
        try:
            wine_processes.signal_process(fd, signum)
        finally:
            os.close(fd)


def end_descendants(seconds, held=None):
    """SIGTERM to every process below this one but those of the wine session
    `held`, SIGKILL to those left after the grace."""
    for signum, wait in ((signal.SIGTERM, seconds), (signal.SIGKILL, 5)):
        left = spared(descendants(), held)
        send(left, signum)
        deadline = time.monotonic() + wait
        while left and time.monotonic() < deadline:
            time.sleep(0.05)
            reap()
            left = spared(descendants(), held)
        if not left:
            return


def group_alive(pgid):
    try:
        os.killpg(pgid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    return True


def end_group(pgid, seconds):
    """SIGTERM to every process of the group, SIGKILL to those left after
    the grace; returns when the group is empty or has had its time."""
    for signum, wait in ((signal.SIGTERM, seconds), (signal.SIGKILL, 5)):
        try:
            os.killpg(pgid, signum)
        except ProcessLookupError:
            return
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            reap()
            if not group_alive(pgid):
                return
            time.sleep(0.05)


def run_in_group(command, report, limit, **options):
    """A command in a group of its own, its output into the report; its
    status, or None when it did not end within `limit` seconds (its group
    is killed then)."""
    child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=report, stderr=subprocess.STDOUT,
                             start_new_session=True, **options)
    deadline = time.monotonic() + limit
    status = None
    while status is None and time.monotonic() < deadline:
        time.sleep(0.05)
        status = reap().get(child.pid)
    if status is None:
        end_group(child.pid, 0)
        status = reap().get(child.pid)
    return status


def started_entries(report_path):
    """The entries the run started, as its report names them."""
    with open(report_path, errors="replace") as report:
        return set(STARTED.findall(report.read()))


def fixtures(test, kind):
    value = test["properties"].get(kind, [])
    return set([value] if isinstance(value, str) else value)


def run_cleanups(ctest, build, report, started):
    """Runs the clean-up entries of the fixtures whose set-up entry is among
    `started`, as ctest would: its command in its working folder with its
    environment, in a group of its own, within its limit. Returns the names
    of those that failed."""
    failed = []
    try:
        tests = list_tests(ctest, build)
    except (OSError, ValueError, KeyError, subprocess.CalledProcessError) as error:
        report.write(f"the tree's entries could not be listed: {error}\n")
        return ["(the listing)"]
    set_up = set()
    for test in tests:
        if test["name"] in started:
            set_up |= fixtures(test, "FIXTURES_SETUP")
    for test in tests:
        properties = test["properties"]
        if not fixtures(test, "FIXTURES_CLEANUP") & set_up or not test["command"]:
            continue
        report.write(f"== {test['name']}: the run was stopped; its fixtures' clean-up runs\n")
        report.flush()
        env = dict(os.environ)
        for item in properties.get("ENVIRONMENT", []):
            name, _, value = item.partition("=")
            env[name] = value
        limit = float(properties.get("TIMEOUT") or CLEANUP_SECONDS)
        try:
            status = run_in_group(test["command"], report, limit, cwd=properties.get("WORKING_DIRECTORY", build),
                                  env=env)
        except OSError as error:
            report.write(f"{test['name']}: {error}\n")
            status = None
        if status != 0:
            failed.append(test["name"])
    return failed


def held_session(build, report):
    """The tree's main-job session (its key, and its keeper) when a
    process the run started is of it and its stop refuses (a user's job
    runs in it); None when no process of the run is of it or the stop ended
    it."""
    sessions = {session_of(one.pid) for one in descendants()} - {None}
    if not sessions:
        return None
    listing = subprocess.run(["bash", SESSION, "env", build], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=report)
    settings = dict(entry.partition(b"=")[::2] for entry in listing.stdout.split(b"\0") if b"=" in entry)
    prefix = settings.get(b"WINEPREFIX")
    if listing.returncode != 0 or not prefix:
        return None
    held = wine_processes.key(prefix)
    if held not in sessions:
        return None
    report.write("== the main job's session of the tree: the run started it; stopped unless a job runs in it\n")
    report.flush()
    if run_in_group(["bash", SESSION, "stop", build], report, CLEANUP_SECONDS) == 0:
        return None
    return held, keeper_of(settings.get(b"job_session", b""))


def main():
    if len(sys.argv) < 4:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    build, report_path, ctest = sys.argv[1:4]
    for signum in STOPS:
        signal.signal(signum, on_stop)
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    with open(report_path, "w") as report:
        # Children are collected here (reap), not through Popen.
        run = subprocess.Popen([ctest] + sys.argv[4:], stdin=subprocess.DEVNULL, stdout=report,
                               stderr=subprocess.STDOUT, start_new_session=True)
        while not stopped_by:
            status = reap().get(run.pid)
            if status is not None:
                return status
            time.sleep(0.1)
        # A second signal must not cut the clean-up short.
        for signum in STOPS:
            signal.signal(signum, signal.SIG_IGN)
        signum = stopped_by[0]
        end_group(run.pid, GRACE_SECONDS)
        failed = run_cleanups(ctest, build, report, started_entries(report_path))
        end_descendants(GRACE_SECONDS, held_session(build, report))
    name = signal.Signals(signum).name
    print(f"test run in {build} stopped by {name}: its processes ended, its fixtures' clean-up run"
          + (f" ({', '.join(failed)} failed: see {report_path})" if failed else ""), file=sys.stderr)
    return 128 + signum


if __name__ == "__main__":
    sys.exit(main())
