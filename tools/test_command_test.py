#!/usr/bin/env python3
"""The test command (test.sh) stopped while a test run it started is
running: a build after it fails, or Ctrl-C reaches the command. Nothing of
the run is left: not ctest, not its running test, not the agent and the
main job's wine session that fixtures of the run started (their clean-up
entries stop them), not a process that left the run's process group; the
command's status is not 0. Only the fixtures whose set-up ran are cleaned
up. A main job's session that a user's job runs in is left running: its
stop refuses, and the run does not end it either, whatever path the
session script names its prefix by. A process the run read as its own is
signalled only while its number is still that process.

test.sh runs in a made-up checkout: its own scripts (test.sh, test_run.py
and what they share) beside stand-ins for the installer, the layering check
and the wine sessions' scripts, with stand-ins for cmake and ctest first on
PATH. The stand-in ctest does what ctest 3.25 does on SIGTERM: it ends
alone, its test, the fixture's agent and the session run on. The session is
wine's real server on a prefix of the made-up checkout."""
import fcntl
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "testing", "harness"))
sys.path.insert(0, HERE)
import test_run  # noqa: E402
import wine_processes  # noqa: E402

OWN = ("tools/test.sh", "tools/test_run.py", "cmake/list_tests.py", "tools/slowest-tests.py",
       "testing/harness/wine_processes.py", "tools/main_job/keeper_state.py")
# The main job's session script: its environment (the prefix spelled as
# $PREFIX_PRINTED when set: another path to the same folder), and its stop,
# which refuses while a job holds the session (the test holds its lock as a
# user's job).
SESSION = r'''#!/bin/bash
prefix=$STAND_IN_STATE/main-job-session/prefix
case $1 in
  env) printf 'WINEPREFIX=%s\0TMPDIR=/tmp\0job_session=%s\0' "${PREFIX_PRINTED:-$prefix}" \
         "$STAND_IN_STATE/main-job-session" ;;
  stop)
    exec 9>"$STAND_IN_STATE/jobs.lock"
    flock -n 9 || { echo "main-job: a job is running in the wine session: not stopped"; exit 1; }
    WINEPREFIX=$prefix TMPDIR=/tmp /usr/lib/wine/wineserver -k || true
    echo "main-job: the wine session stopped" ;;
esac
'''
STAND_INS = {"tools/setup.sh": "exit 0\n", "tools/check-layering.py": "", "tools/check-exports.sh": "exit 0\n",
             "testing/harness/wine-session.sh": "#!/bin/sh\nexit 0\n", "tools/main-job-session.sh": SESSION}

# cmake: configures and builds nothing; the build of $FAILING_PRESET waits
# for the test run to be under way and then fails, or with $HOLD_BUILD set
# waits there (for Ctrl-C). With $TAKE_ENDED_RUN set it waits instead for
# the run to have ended and been reaped, and has a process of a session of
# its own take the run's number (in a pid namespace of the test's, where
# the number a process takes next can be chosen), which notes a SIGTERM.
# Each wait has a minute, far more than a busy machine takes.
CMAKE = r'''#!/bin/sh
state=$STAND_IN_STATE
if [ "$1" = --build ]; then
  if [ "$3" = "$FAILING_PRESET" ]; then
    if [ -n "${TAKE_ENDED_RUN:-}" ]; then
      for _ in $(seq 1200); do
        [ -f "$state/run.pid" ] && [ ! -e "/proc/$(cat "$state/run.pid")" ] && break
        sleep 0.05
      done
      run=$(cat "$state/run.pid")
      echo $((run - 1)) >/proc/sys/kernel/ns_last_pid
      setsid sh -c 'echo $$ >"$1/taken.pid"; trap "touch \"$1/signalled\"; exit" TERM; sleep 60 & wait' - "$state" &
      for _ in $(seq 1200); do [ -s "$state/taken.pid" ] && break; sleep 0.05; done
    else
      for _ in $(seq 1200); do [ -f "$state/running" ] && break; sleep 0.05; done
    fi
    touch "$state/later build reached"
    [ -n "${HOLD_BUILD:-}" ] && sleep 60
    echo "stand-in build of $3 failed"; exit 1
  fi
  exit 0
fi
mkdir -p "build/$2" && : > "build/$2/CTestTestfile.cmake"
'''

# ctest: lists three fixtures' set-up and clean-up entries: the agent's
# (its stop refused while the test runs), the main job's session's (its
# stop refused while a user's job holds it) and one whose set-up a run does
# not start. A run names each entry it starts, as ctest does, starts the
# agent (a session of its own, as a daemon), the main job's wine session
# (wine's server), a test and a process in a session of its own that no
# clean-up knows, and waits for the test.
CTEST = r'''#!/usr/bin/env python3
import json, os, signal, subprocess, sys, time
state = os.environ["STAND_IN_STATE"]
session = os.path.join(os.path.dirname(state), "checkout", "tools", "main-job-session.sh")
def started(pid):
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()[19]
def note(name, pid):
    # With its start time: the test knows it by both once it may have ended.
    with open(os.path.join(state, "pids"), "a") as f:
        f.write("%s %d %s\n" % (name, pid, started(pid)))
def entry(name, command, kind=None, fixture=None):
    return {"name": name, "command": command,
            "properties": [{"name": kind, "value": [fixture]}] if kind else []}
def starts(number, name):
    print("    Start %d: %s" % (number, name), flush=True)
if sys.argv[1] == "--show-only=json-v1":
    print(json.dumps({"kind": "ctestInfo", "tests": [
        entry("agent_start", ["/bin/true"], "FIXTURES_SETUP", "agent"),
        entry("session_start", ["/bin/true"], "FIXTURES_SETUP", "main_job_session"),
        entry("other_start", ["/bin/true"], "FIXTURES_SETUP", "other"),
        entry("a_test", ["/bin/true"]),
        entry("agent_stop", [sys.executable, __file__, "stop-agent"], "FIXTURES_CLEANUP", "agent"),
        entry("session_stop", ["bash", session, "stop", "build/win64"], "FIXTURES_CLEANUP", "main_job_session"),
        entry("other_stop", ["touch", os.path.join(state, "other cleaned")], "FIXTURES_CLEANUP", "other")]}))
elif sys.argv[1] == "stop-agent":
    # As the main job's session stop refuses while a job runs.
    with open(os.path.join(state, "pids")) as f:
        test = [int(pid) for name, pid, _ in (line.split() for line in f) if name == "test"][0]
    try:
        with open("/proc/%d/stat" % test) as f:
            if f.read().rsplit(")", 1)[1].split()[0] != "Z":
                sys.exit("the test still runs: the agent is not stopped")
    except FileNotFoundError:
        pass
    with open(os.path.join(state, "agent.pid")) as f:
        os.kill(int(f.read()), signal.SIGTERM)
    open(os.path.join(state, "agent stopped"), "w").close()
elif sys.argv[1] == "--preset" and os.environ.get("STAND_IN_LOG") is not None:
    # A whole run: the record it leaves (LastTest.log); the run's number.
    with open(os.path.join(state, "run.pid"), "w") as f:
        f.write(str(os.getppid()))
    os.makedirs(os.path.join("build", sys.argv[2], "Testing", "Temporary"), exist_ok=True)
    with open(os.path.join("build", sys.argv[2], "Testing", "Temporary", "LastTest.log"), "w") as f:
        f.write(os.environ["STAND_IN_LOG"])
elif sys.argv[1] == "--preset":
    note("ctest", os.getpid())
    starts(1, "agent_start")
    agent = subprocess.Popen(["sleep", "120"], start_new_session=True)
    note("agent", agent.pid)
    with open(os.path.join(state, "agent.pid"), "w") as f:
        f.write(str(agent.pid))
    starts(2, "session_start")
    prefix = os.path.join(state, "main-job-session", "prefix")
    os.makedirs(prefix)
    subprocess.run(["setsid", "/usr/lib/wine/wineserver", "-p"], env=dict(os.environ, WINEPREFIX=prefix,
                   TMPDIR="/tmp"), stdin=subprocess.DEVNULL, check=True)
    # The session's keeper, noted as it notes itself.
    keeper = subprocess.Popen(["sleep", "120"], start_new_session=True)
    note("keeper", keeper.pid)
    with open(os.path.join(state, "main-job-session", "keeper"), "w") as f:
        f.write("%d %s 0 0 1\n" % (keeper.pid, started(keeper.pid)))
    starts(3, "a_test")
    test = subprocess.Popen(["sleep", "120"])
    note("test", test.pid)
    # One that left the run's group, as a test's own session does.
    escaped = subprocess.Popen(["sleep", "120"], start_new_session=True)
    note("escaped", escaped.pid)
    open(os.path.join(state, "running"), "w").close()
    test.wait()
'''


def gone(pid, started):
    """Process `pid` that started at `started` has ended: no such process,
    another under its number, or one that waits to be reaped."""
    fields = wine_processes.stat_fields(pid)
    return not fields or int(fields[19]) != started or fields[0] == b"Z"


def last_test_log(*names):
    """A LastTest.log of a run of these entries (none: what a listing leaves)."""
    return ("Start testing: Dec 15 20:51 UTC\n"
            + "".join(f"{n}/{len(names)} Test: {name}\nTest time =   1.50 sec\n" for n, name in enumerate(names, 1))
            + "End testing: Dec 15 20:51 UTC\n")


class TestCommand(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="test-command.")
        self.addCleanup(shutil.rmtree, self.root, ignore_errors=True)
        self.checkout = os.path.join(self.root, "checkout")
        for path in OWN:
            os.makedirs(os.path.dirname(os.path.join(self.checkout, path)), exist_ok=True)
            shutil.copy(os.path.join(ROOT, path), os.path.join(self.checkout, path))
        for path, text in STAND_INS.items():
            os.makedirs(os.path.dirname(os.path.join(self.checkout, path)), exist_ok=True)
            with open(os.path.join(self.checkout, path), "w") as f:
                f.write(text)
            os.chmod(os.path.join(self.checkout, path), 0o755)
        self.bin = os.path.join(self.root, "bin")
        os.mkdir(self.bin)
        for name, text in (("cmake", CMAKE), ("ctest", CTEST)):
            with open(os.path.join(self.bin, name), "w") as f:
                f.write(text)
            os.chmod(os.path.join(self.bin, name), 0o755)
        self.state = os.path.join(self.root, "state")
        os.mkdir(self.state)
        self.prefix = os.path.join(self.state, "main-job-session", "prefix")
        self.addCleanup(self.end_leftovers)

    def pids(self):
        """The processes the stand-ins noted: name, number, start time."""
        try:
            with open(os.path.join(self.state, "pids")) as f:
                return [(name, int(pid), int(started)) for name, pid, started in (line.split() for line in f)]
        except FileNotFoundError:
            return []

    def end_leftovers(self):
        # What a failing row left, and the session a user's job held, must
        # not outlive the test; nor the folder wine's server made in /tmp
        # (the prefix names it).
        # Known by number and start time: most ended long before, and their
        # numbers may be other processes' by now.
        wine_processes.end([wine_processes.Process(pid, None, None, started, b"")
                            for _, pid, started in self.pids()])
        wine_processes.end(wine_processes.session(os.fsencode(self.prefix)))
        try:
            with open(os.path.join(self.prefix, "wineserver")) as f:
                shutil.rmtree(os.path.join("/tmp", f.read().strip()), ignore_errors=True)
        except FileNotFoundError:
            pass

    def start(self, prefix=(), **env):
        environment = dict(os.environ, PATH=self.bin + os.pathsep + os.environ["PATH"],
                           STAND_IN_STATE=self.state, **env)
        # Into a file: a pipe would also wait for what the command leaves.
        output = open(os.path.join(self.root, "output"), "w+")
        self.addCleanup(output.close)
        return subprocess.Popen(list(prefix) + ["bash", os.path.join(self.checkout, "tools", "test.sh")],
                                env=environment,
                                stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT,
                                start_new_session=True)

    def finish(self, command):
        """The command's status and output, as soon as it has ended: within
        the bounds its run's own stop keeps (a grace for each group, each
        clean-up entry's limit, the session's stop), which a busy machine
        may come near; a command that hangs passes them by far."""
        status = command.wait(timeout=300)
        with open(os.path.join(self.root, "output")) as f:
            return status, f.read()

    def assert_nothing_left(self, status, output, held=False):
        """Nothing of the run is left but, when a user's job holds it, the
        main job's session; the clean-up of the fixture whose set-up did
        not run did not run either."""
        with open(os.path.join(self.checkout, "build", "win64", "test-run.log")) as f:
            output += f.read()
        self.assertNotEqual(status, 0, output)
        self.assertEqual(sorted(name for name, _, _ in self.pids()), ["agent", "ctest", "escaped", "keeper", "test"],
                         output)
        self.assertEqual([name for name, pid, started in self.pids() if not gone(pid, started)],
                         ["keeper"] if held else [], output)
        self.assertTrue(os.path.exists(os.path.join(self.state, "agent stopped")), output)
        self.assertEqual([p.kind for p in wine_processes.session(os.fsencode(self.prefix))],
                         ["server"] if held else [], output)
        self.assertFalse(os.path.exists(os.path.join(self.state, "other cleaned")), output)

    def test_a_later_build_fails(self):
        # win64's tests start after its build; win32's build follows and fails.
        status, output = self.finish(self.start(FAILING_PRESET="win32"))
        self.assertIn("stand-in build of win32 failed", output)
        self.assert_nothing_left(status, output)

    def test_ctrl_c_during_a_later_build(self):
        command = self.start(FAILING_PRESET="win32", HOLD_BUILD="1")
        reached = os.path.join(self.state, "later build reached")
        deadline = time.monotonic() + 90
        while not os.path.exists(reached) and time.monotonic() < deadline and command.poll() is None:
            time.sleep(0.05)
        self.assertTrue(os.path.exists(reached))
        # The terminal sends SIGINT to its foreground group: the command's.
        os.killpg(command.pid, signal.SIGINT)
        self.assert_nothing_left(*self.finish(command))

    def test_a_users_job_holds_the_main_jobs_session(self):
        # A fixture of the run started the main job's session of the tree
        # (its default one); a user's job runs in it as the run is stopped.
        # The session script may name its prefix by another path than the
        # one wine's processes were given: the session is the same folder.
        link = os.path.join(self.root, "session-link")
        os.symlink(os.path.dirname(self.prefix), link)
        for printed in (self.prefix, os.path.join(link, "prefix"), self.prefix + "/"):
            with self.subTest(printed=printed):
                # What the row before left (its held session) goes first.
                self.end_leftovers()
                shutil.rmtree(self.state)
                os.mkdir(self.state)
                with open(os.path.join(self.state, "jobs.lock"), "w") as job:
                    fcntl.flock(job, fcntl.LOCK_SH)
                    status, output = self.finish(self.start(FAILING_PRESET="win32", PREFIX_PRINTED=printed))
                    self.assert_nothing_left(status, output, held=True)

    def test_a_run_that_ended_is_not_signalled(self):
        # win64's run ends at once; win32's build fails after the run's
        # number went to another process: the command leaves it alone.
        namespace = ["unshare", "--pid", "--fork", "--mount-proc"]
        if os.geteuid() != 0 or subprocess.run(namespace + ["true"]).returncode != 0:
            self.skipTest("no pid namespace can be made here (not root)")
        status, output = self.finish(self.start(namespace, FAILING_PRESET="win32", TAKE_ENDED_RUN="1",
                                                STAND_IN_LOG=last_test_log("a_test")))
        self.assertIn("stand-in build of win32 failed", output)
        self.assertNotEqual(status, 0, output)
        with open(os.path.join(self.state, "run.pid")) as run, open(os.path.join(self.state, "taken.pid")) as taken:
            self.assertEqual(taken.read().strip(), run.read().strip(), "the run's number was not taken again")
        self.assertFalse(os.path.exists(os.path.join(self.state, "signalled")), output)

    def test_table_of_the_runs(self):
        # A run to its end prints the slowest entries, and fails when the
        # record of a run that ran tests lists none.
        for log, status, rows in ((last_test_log("a_test"), 0, ["| host | a_test |", "| win64 | a_test |"]),
                                  (last_test_log(), 1, [])):
            with self.subTest(status=status):
                got, output = self.finish(self.start(STAND_IN_LOG=log))
                table = output.split("== slowest tests\n", 1)[-1]
                self.assertEqual(got, status, output)
                self.assertEqual([row for row in rows for line in table.splitlines() if line.startswith(row)],
                                 rows, output)
                if not rows:
                    self.assertIn("lists no entry", table, output)


def sigterm_pending(pid):
    """Whether process `pid` has a SIGTERM waiting (it blocks the signal)."""
    with open(f"/proc/{pid}/status") as f:
        fields = dict(line.split(":", 1) for line in f)
    return bool(int(fields["ShdPnd"], 16) & 1 << (signal.SIGTERM - 1))


class Sending(unittest.TestCase):
    def test_only_the_process_that_was_read(self):
        # A process of the test's own at a number the run read is signalled
        # with the start time read there; with another one (the process read
        # ended and was reaped, and this one took its number) it is not. It
        # blocks SIGTERM, so that a signal sent stays there to be seen.
        for later, signalled in ((0, True), (1, False)):
            with self.subTest(later=later):
                mask = signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM})
                try:
                    other = subprocess.Popen(["sleep", "60"])
                finally:
                    signal.pthread_sigmask(signal.SIG_SETMASK, mask)
                self.addCleanup(other.wait)
                self.addCleanup(other.kill)
                read = test_run.Descendant(other.pid, wine_processes.started(other.pid) + later)
                test_run.send([read], signal.SIGTERM)
                self.assertEqual(sigterm_pending(other.pid), signalled)


if __name__ == "__main__":
    unittest.main()
