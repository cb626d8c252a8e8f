#!/usr/bin/env python3
"""One test run of the test command: ctest in a process group of its own,
its report into a file, its status as this program's.

    test_run.py <build tree> <report> <ctest> [ctest arguments...]

Stopped (SIGTERM, SIGINT, SIGHUP) before the run ends, it ends the whole
group, then runs the clean-up entries of the tree's fixtures (FIXTURES_CLEANUP)
itself; last, every process the run started that is still there (one
that left the group, as a test's own session does) gets SIGTERM, and SIGKILL
when it outlives the grace. It ends with 128 + the signal's number. ctest,
when it is sent SIGTERM, ends alone: its running tests run on under PID 1,
and the fixtures' clean-up entries (the SNMP agent's and the wine sessions'
stops) never run, so a failed build after the run started would leave them
behind. This program is their subreaper (Linux), so that what the run
leaves behind stays its descendant and can be found.
"""
import ctypes
import os
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "cmake"))
from list_tests import list_tests  # noqa: E402

# What the run's processes get to end on SIGTERM before they are killed.
GRACE_SECONDS = 10
# A clean-up entry without a limit of its own gets ctest's for it.
CLEANUP_SECONDS = 60
STOPS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)
PR_SET_CHILD_SUBREAPER = 36

stopped_by = []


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
    """The pids of every living process below this one."""
    parents = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[0] != "Z":
            parents.setdefault(int(fields[1]), []).append(int(name))
    found, todo = [], [os.getpid()]
    while todo:
        for child in parents.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def end_descendants(seconds):
    """SIGTERM to every process below this one, SIGKILL to those left after
    the grace."""
    for signum, wait in ((signal.SIGTERM, seconds), (signal.SIGKILL, 5)):
        left = descendants()
        for pid in left:
            try:
                os.kill(pid, signum)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + wait
        while left and time.monotonic() < deadline:
            time.sleep(0.05)
            reap()
            left = descendants()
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


def run_cleanups(ctest, build, report):
    """Runs each clean-up entry of the tree as ctest would: its command in
    its working folder with its environment, in a group of its own, within
    its limit. Returns the names of those that failed."""
    failed = []
    try:
        tests = list_tests(ctest, build)
    except (OSError, ValueError, KeyError, subprocess.CalledProcessError) as error:
        report.write(f"the tree's entries could not be listed: {error}\n")
        return ["(the listing)"]
    for test in tests:
        properties = test["properties"]
        if "FIXTURES_CLEANUP" not in properties or not test["command"]:
            continue
        report.write(f"== {test['name']}: the run was stopped; its fixtures' clean-up runs\n")
        report.flush()
        env = dict(os.environ)
        for item in properties.get("ENVIRONMENT", []):
            name, _, value = item.partition("=")
            env[name] = value
        limit = float(properties.get("TIMEOUT") or CLEANUP_SECONDS)
        try:
            stop = subprocess.Popen(test["command"], cwd=properties.get("WORKING_DIRECTORY", build), env=env,
                                    stdin=subprocess.DEVNULL, stdout=report, stderr=subprocess.STDOUT,
                                    start_new_session=True)
        except OSError as error:
            report.write(f"{test['name']}: {error}\n")
            failed.append(test["name"])
            continue
        deadline = time.monotonic() + limit
        status = None
        while status is None and time.monotonic() < deadline:
            time.sleep(0.05)
            status = reap().get(stop.pid)
        if status is None:
            end_group(stop.pid, 0)
            status = reap().get(stop.pid)
        if status != 0:
            failed.append(test["name"])
    return failed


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
        failed = run_cleanups(ctest, build, report)
        end_descendants(GRACE_SECONDS)
    name = signal.Signals(signum).name
    print(f"test run in {build} stopped by {name}: its processes ended, its fixtures' clean-up run"
          + (f" ({', '.join(failed)} failed: see {report_path})" if failed else ""), file=sys.stderr)
    return 128 + signum


if __name__ == "__main__":
    sys.exit(main())
