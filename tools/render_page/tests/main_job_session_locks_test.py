#!/usr/bin/env python3
"""The locks of the main job's wine session (tools/main_job/session_locks.py):
whether a job holds the session is asked without taking anything, so that
the keeper's look once a second and --stop never make a job wait (nor say
it waits) and never see a job where there is none.

    main_job_session_locks_test.py <source root> <work folder>
"""
import fcntl
import os
import shutil
import struct
import subprocess
import sys
import unittest

ROOT, WORK = (os.fsencode(a) for a in sys.argv[1:3])
del sys.argv[1:3]
sys.dont_write_bytecode = True
sys.path.insert(0, os.fsdecode(os.path.join(ROOT, b"tools", b"main_job")))
import session_locks  # noqa: E402

# How long the prober asks, as fast as it can.
PROBE_SECONDS = 1.5


def try_read_lock(fd):
    """A read lock without waiting, as a job would take it were it to say
    "waiting" when it cannot: whether it was had."""
    try:
        fcntl.fcntl(fd, fcntl.F_OFD_SETLK, struct.pack("hhqqi4x", fcntl.F_RDLCK, os.SEEK_SET, 0, 0, 0))
    except BlockingIOError:
        return False
    return True


class Probe(unittest.TestCase):
    def setUp(self):
        shutil.rmtree(WORK, ignore_errors=True)
        os.makedirs(WORK)
        self.lock = os.path.join(WORK, session_locks.JOBS)

    def test_held_or_not(self):
        asker = session_locks.open_lock(WORK, session_locks.JOBS)
        self.addCleanup(os.close, asker)
        self.assertFalse(session_locks.read_held(asker))
        held = session_locks.held_read(WORK, session_locks.JOBS)
        self.assertTrue(session_locks.read_held(asker))
        # Held by another process, as a job holds it.
        os.close(held)
        self.assertFalse(session_locks.read_held(asker))
        holder = subprocess.Popen([sys.executable, "-c", "import sys, os; sys.path.insert(0, sys.argv[1]); "
                                   "import session_locks as s; fd = s.held_read(os.fsencode(sys.argv[2]), s.JOBS); "
                                   "print(flush=True); sys.stdin.read()",
                                   os.path.join(ROOT, b"tools", b"main_job"), WORK],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.addCleanup(holder.wait)
        self.addCleanup(holder.stdin.close)
        holder.stdout.readline()
        self.assertTrue(session_locks.read_held(asker))

    def test_asking_never_turns_a_job_away(self):
        # A prober asks as fast as it can while jobs take and let go of the
        # lock: no job's try ever finds it taken.
        # The jobs try from the prober's first question to its last (its
        # start may take longer than its questions on a busy machine).
        prober = subprocess.Popen([sys.executable, "-c", "import sys, time; sys.path.insert(0, sys.argv[1]); "
                                   "import os, session_locks as s; fd = s.open_lock(os.fsencode(sys.argv[2]), s.JOBS); "
                                   "print('asking', flush=True)\n"
                                   "end = time.monotonic() + float(sys.argv[3]); n = 0\n"
                                   "while time.monotonic() < end:\n    s.read_held(fd); n += 1\nprint(n)",
                                   os.path.join(ROOT, b"tools", b"main_job"), WORK, str(PROBE_SECONDS)],
                                  stdout=subprocess.PIPE)
        self.assertEqual(prober.stdout.readline(), b"asking\n")
        turned_away = tries = 0
        while prober.poll() is None:
            fd = session_locks.open_lock(WORK, session_locks.JOBS)
            tries += 1
            turned_away += not try_read_lock(fd)
            os.close(fd)
        asked = int(prober.communicate()[0])
        self.assertGreater(asked, 1000, "the prober hardly asked")
        self.assertEqual(turned_away, 0, "%d of %d jobs found the lock taken while it was asked %d times"
                         % (turned_away, tries, asked))


if __name__ == "__main__":
    unittest.main(verbosity=2)
