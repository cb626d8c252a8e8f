#!/usr/bin/env python3
"""The session keeper's start of its server, run alone with a stand-in
server that says why it cannot start and ends (tools/main_job/
keeper_server.py): the job is told what the server said, wherever the
session's log stood, also when the log starts afresh as the server starts;
and the keeper's log, removed by a user, started afresh at its bound.

    main_job_keeper_test.py <source root> <work folder>
"""
import os
import shutil
import subprocess
import sys
import unittest

ROOT, WORK = (os.fsencode(a) for a in sys.argv[1:3])
del sys.argv[1:3]
sys.dont_write_bytecode = True
sys.path.insert(0, os.fsdecode(os.path.join(ROOT, b"tools", b"main_job")))
import keeper_log  # noqa: E402

SAID = b"wineserver: the stand-in cannot start"
# Run as the keeper runs, its output and error the session's log: starts
# the server and writes why it did not start to the file it is given.
STARTER = r'''
import os, sys
root, session, server, answer = (os.fsencode(a) for a in sys.argv[1:5])
sys.dont_write_bytecode = True
sys.path[:0] = [os.fsdecode(os.path.join(root, b"tools", b"main_job")),
                os.fsdecode(os.path.join(root, b"testing", b"harness"))]
import keeper_log
from keeper_server import SessionServer
from keeper_steps import Failed, Wakeup

class Prefix:
    path = session

class Starter(SessionServer):
    def __init__(self):
        self.session_fd = os.open(session, os.O_RDONLY | os.O_DIRECTORY)
        self.log = keeper_log.Log(self.session_fd)
        self.wakeup = Wakeup()
        self.env = {b"WINESERVER": server}
        self.prefix = Prefix()
        # No server runs on a prefix of that identity: none is taken up.
        self.prefix_key = (0, 0)
        self.idle_default = 600

    def say(self, text):
        self.log.line(text)

try:
    Starter()._serve_server()
    text = b"started"
except Failed as failure:
    text = failure.text.encode()
with open(answer, "wb") as f:
    f.write(text)
'''


class ServerStart(unittest.TestCase):
    def test_what_a_server_that_did_not_start_said(self):
        # The log's size before the keeper's line that it starts the server:
        # empty, or so near its bound that this line takes it past.
        for before in (0, keeper_log.LOG_BYTES - 10):
            with self.subTest(before=before):
                work = os.path.join(WORK, b"%d" % before)
                shutil.rmtree(work, ignore_errors=True)
                os.makedirs(work)
                server = os.path.join(work, b"wineserver")
                with open(server, "wb") as f:
                    f.write(b"#!/bin/sh\necho '%s' >&2\nexit 1\n" % SAID)
                os.chmod(server, 0o755)
                log_path = os.path.join(work, keeper_log.NAME)
                with open(log_path, "wb") as log:
                    log.write(b"x" * before)
                answer = os.path.join(work, b"answer")
                with open(log_path, "ab") as log:
                    subprocess.run([sys.executable, "-c", STARTER, ROOT, work, server, answer],
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=log, timeout=60, check=True)
                with open(answer, "rb") as f:
                    self.assertEqual(f.read(), b"the wine session's server did not start: " + SAID)


# Run as the keeper runs, its output the session's log: the log removed
# (a user clearing the folder), then a line past its bound.
REMOVER = r'''
import os, sys
root, session = (os.fsencode(a) for a in sys.argv[1:3])
sys.dont_write_bytecode = True
sys.path.insert(0, os.fsdecode(os.path.join(root, b"tools", b"main_job")))
import keeper_log
log = keeper_log.Log(os.open(session, os.O_RDONLY | os.O_DIRECTORY))
os.unlink(os.path.join(session, keeper_log.NAME))
log.line("past the bound")
'''


class LogBound(unittest.TestCase):
    def test_a_removed_log_starts_afresh_at_its_bound(self):
        work = os.path.join(WORK, b"removed")
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        log_path = os.path.join(work, keeper_log.NAME)
        with open(log_path, "wb") as log:
            log.write(b"x" * keeper_log.LOG_BYTES)
        with open(log_path, "ab") as log:
            subprocess.run([sys.executable, "-c", REMOVER, ROOT, work], stdin=subprocess.DEVNULL, stdout=log,
                           stderr=log, timeout=60, check=True)
        self.assertTrue(os.path.exists(log_path), "the removed log was never started afresh")
        with open(log_path, "rb") as log:
            self.assertIn(b"past the bound", log.read())


if __name__ == "__main__":
    unittest.main()
