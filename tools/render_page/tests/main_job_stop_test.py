"""`main-job.sh --stop` where it cannot take the session's locks, or waits
for them, in build trees of the test's own with no wine session (root
only: it runs --stop as nobody, and in a mount namespace of its own):

  main_job_stop_test.py checks <source root> <work folder>

a session folder its owner made unreadable, a read-only mount of the
checkout, and a session ending at its idle time as --stop comes."""

import os
import shutil
import subprocess
import sys
import unittest

import main_job_files_test as files
from main_job_waits import lock_awaited, until

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testing", "harness"))
import wine_processes  # noqa: E402


def stop(build, through=()):
    """--stop on `build`: its status and output (both streams)."""
    done = subprocess.run(list(through) + ["env", b"MAIN_JOB_BUILD=" + build, "bash", files.SCRIPT, "--stop"],
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    sys.stdout.buffer.write(b"--- --stop on %s\n%s\n" % (build, done.stdout))
    return done.returncode, done.stdout


class Checks(unittest.TestCase):
    def setUp(self):
        if os.getuid() != 0:
            self.fail("these rows need root (--stop as nobody, a mount namespace)")
        self.dir = os.path.join(files.WORK, self.id().rsplit(".", 1)[-1].encode())
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(self.dir)
        os.chmod(self.dir, 0o755)

    def test_locks_out_of_reach(self):
        # Its owner's session folder at mode 0000: --stop says the folder
        # cannot be read, naming it (not that only its owner may stop it).
        # Through a read-only mount of the checkout: a message, no trace.
        build = os.path.join(self.dir, b"build")
        session = os.path.join(build, b"main-job-session")
        os.makedirs(session)
        open(os.path.join(session, b"start.lock"), "wb").close()
        uid, gid = files.nobody_ids()
        for path in (build, session, os.path.join(session, b"start.lock")):
            os.chown(path, uid, gid)
        os.chmod(session, 0)
        status, said = stop(build, files.AS_NOBODY)
        self.assertEqual(status, 1)
        self.assertEqual(said, b"main-job: the wine session's folder " + session + b" cannot be read (Permission "
                         b"denied: its mode is 0000): not stopped\n")
        os.chmod(session, 0o755)
        mounted = os.path.join(self.dir, b"read-only")
        os.mkdir(mounted)
        status, said = stop(os.path.join(mounted, b"build"),
                            ["unshare", "-m", "--propagation", "private", "sh", "-c",
                             'mount --bind "$0" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"', self.dir,
                             mounted])
        self.assertEqual(status, 1)
        self.assertNotIn(b"Traceback", said)
        self.assertEqual(said, b"main-job: " + mounted + b"/build/main-job-session/start.lock: cannot be opened "
                         b"(Read-only file system): --stop takes the wine session's locks there: not stopped\n")

    def test_stop_behind_a_held_start_lock(self):
        # A stand-in holds the session's start and keeper locks, as a keeper
        # does while it starts or ends its session; the state file names the
        # keeper and its server. A keeper that runs is ending its session at
        # its idle time, also once its server ended before it (it is ending
        # the programs that server served): --stop says it waits for that
        # end. A keeper that no longer runs (killed; the stand-in is the
        # next one starting) is a start.
        ending = b"== waiting: the wine session is ending (its idle time is up, or another --stop): --stop waits " \
                 b"for its end\n"
        starting = b"== waiting: the wine session is starting: it is stopped once it serves\n"
        ended = subprocess.Popen([sys.executable, "-c", "import sys; sys.stdin.read()"], stdin=subprocess.PIPE)
        ended_id = (ended.pid, wine_processes.started(ended.pid))
        files.release(ended)
        for name, keeper_runs, server_runs, expected in (
                (b"keeper and server", True, True, ending),
                (b"server ended", True, False, ending),
                (b"keeper ended", False, False, starting)):
            said = self._stop_behind_held_locks(name, keeper_runs, server_runs, ended_id)
            self.assertIn(expected, said, name)
            self.assertNotIn((ending + starting).replace(expected, b""), said, name)

    def _stop_behind_held_locks(self, name, keeper_runs, server_runs, ended_id):
        """--stop while a stand-in holds the start and keeper locks, the
        state file naming it, or a process that ended, as keeper and as
        server: what --stop said."""
        session = os.path.join(self.dir, name.replace(b" ", b"-"), b"build", b"main-job-session")
        os.makedirs(session)
        holder = subprocess.Popen([sys.executable, "-c", "import fcntl, os, sys\n"
                                   "for name in ('start.lock', 'keeper.lock'):\n"
                                   "    fd = os.open(os.path.join(sys.argv[1], name), os.O_RDWR | os.O_CREAT)\n"
                                   "    fcntl.flock(fd, fcntl.LOCK_EX)\n"
                                   "print('held', flush=True)\nsys.stdin.read()", session],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        try:
            self.assertEqual(holder.stdout.readline(), b"held\n")
            running = (holder.pid, wine_processes.started(holder.pid))
            keeper = running if keeper_runs else ended_id
            server = running if server_runs else ended_id
            with open(os.path.join(session, b"keeper"), "wb") as f:
                f.write(b"%d %d %d %d 1\n" % (keeper + server))
            job = subprocess.Popen(["env", b"MAIN_JOB_BUILD=" + os.path.dirname(session), "bash", files.SCRIPT,
                                    "--stop"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT)
            try:
                until(lambda: lock_awaited(os.path.join(session, b"start.lock")) or job.poll() is not None,
                      "--stop to wait for the start lock")
                files.release(holder)
                said = job.communicate(timeout=60)[0]
            finally:
                if job.poll() is None:
                    job.kill()
                    job.wait()
        finally:
            if holder.poll() is None:
                files.release(holder)
        sys.stdout.buffer.write(b"--- --stop behind held locks (%s)\n%s" % (name, said))
        return said

if __name__ == "__main__":
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(Checks)
    result = unittest.TextTestRunner(stream=sys.stdout, verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)
