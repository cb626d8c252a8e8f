"""The prefix of the main job's wine session, as its keeper makes, opens
and tries it: <session folder>/prefix, named through the session folder's
descriptor. It is the job's own and holds nothing of the user's, so a
prefix wine cannot start in is made afresh; one is marked ready only once
wine made it whole."""

import os
import shutil
import sys

from keeper_steps import step

PREFIX = b"prefix"
READY = b"prefix/.ready"
# Drives for the session folder and the build's programs: wine names a
# folder by its deepest drive, so the jobs' working folders
# (<session>/jobs/...) and the program's folder have short Windows names
# whatever the checkout's path (Windows programs refuse a working folder
# past 260 characters, and find no library in a longer folder).
DRIVES = ((b"prefix/dosdevices/m:", b"../.."), (b"prefix/dosdevices/n:", b"../../../bin"))
# How long each step may take.
PREFIX_SECONDS = 600
STEP_SECONDS = 120


class Prefix:
    def __init__(self, session_fd, env, wakeup, say, log):
        self.session_fd = session_fd
        self.env = env
        self.wakeup = wakeup
        self.say = say
        self.log = log
        self.path = env[b"WINEPREFIX"]

    def through_fd(self):
        """The prefix's path through the session folder's descriptor."""
        return b"/proc/self/fd/%d/%s" % (self.session_fd, PREFIX)

    def ready(self):
        try:
            os.stat(READY, dir_fd=self.session_fd)
        except FileNotFoundError:
            return False
        return True

    def make(self):
        """Makes the prefix afresh; None, or why it could not be made."""
        self.say("== wine: making the main job's wine prefix (once, about a minute)")
        try:
            shutil.rmtree(PREFIX, dir_fd=self.session_fd)
        except FileNotFoundError:
            pass
        for args, seconds, what in (([self.env[b"WINE"], b"wineboot", b"--init"], PREFIX_SECONDS,
                                     "making the wine prefix (wineboot)"),
                                    ([self.env[b"WINESERVER"], b"-w"], STEP_SECONDS,
                                     "the end of wine's programs after wineboot")):
            status = step(args, seconds, what, sys.stdout, self.wakeup)
            if status != 0:
                return "%s failed (status %d; see the session's log)" % (what, status)
        with open(os.open(READY, os.O_WRONLY | os.O_CREAT | os.O_CLOEXEC, 0o644, dir_fd=self.session_fd), "wb"):
            pass
        return None

    def open(self):
        """The prefix's descriptor, its drives made where missing."""
        for link, target in DRIVES:
            try:
                os.symlink(target, link, dir_fd=self.session_fd)
            except FileExistsError:
                pass
            except OSError as error:
                # Only a deep checkout needs them; wine says what it lacks.
                self.log.line("%s: %s" % (os.fsdecode(link), error.strerror))
        return os.open(PREFIX, os.O_PATH | os.O_DIRECTORY | os.O_CLOEXEC, dir_fd=self.session_fd)

    def probe(self):
        """Runs wine's first program, which also starts wine's own services
        (each in a session of its own): its output and theirs go to the
        session's log (the keeper's own output), which they keep for the
        whole session, so that they never hold a job's output nor a file
        nobody reads. None when it ran, else wine's reason, read back from
        what the log took since."""
        offset = self.log.size()
        status = step([self.env[b"WINE"], b"cmd", b"/c", b"exit"], STEP_SECONDS,
                      "the start of wine's services (wine cmd /c exit)", sys.stdout, self.wakeup)
        if status == 0:
            return None
        lines = [t.strip() for t in self.log.since(offset).splitlines() if t.startswith("wine: ")]
        reasons = [t for t in lines if "working directory" not in t] or lines
        return "; ".join(reasons[:2]) if reasons else "wine cmd /c exit: status %d" % status
