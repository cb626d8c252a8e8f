"""What the session's keeper runs and waits for: wine's programs as bounded
steps, each in a process group of its own, and handles on processes that
it waits on. A stop the keeper is asked for (SIGTERM, SIGINT, SIGHUP)
wakes every wait here: a step that runs then is ended, and Asked is
raised."""

import os
import select
import signal
import subprocess
import time

# How long a step that was ended has to go before its group is killed.
GRACE_SECONDS = 5


class Asked(Exception):
    """The keeper was asked to stop (by --stop, or a signal of its own)."""


class Failed(Exception):
    """A step, or the start it is part of, failed; `text` says why."""

    def __init__(self, text):
        super().__init__(text)
        self.text = text


class Wakeup:
    """The keeper's signals, each noted and written to a pipe that every
    wait here watches."""

    def __init__(self):
        self.read, write = os.pipe2(os.O_NONBLOCK | os.O_CLOEXEC)
        os.set_blocking(write, False)
        signal.set_wakeup_fd(write)
        self.came = None
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(number, self._note)
        # A reader that went away (the job that started it) is no reason to end.
        signal.signal(signal.SIGPIPE, signal.SIG_IGN)

    def _note(self, number, _frame):
        self.came = self.came or number

    def check(self):
        """Raises Asked once a stop came."""
        try:
            os.read(self.read, 512)
        except BlockingIOError:
            pass
        if self.came is not None:
            raise Asked()


def ended(pidfd, seconds, wakeup=None):
    """Whether the process of `pidfd` has ended within `seconds`; a stop
    asked for meanwhile raises Asked (when `wakeup` is given)."""
    deadline = time.monotonic() + seconds
    while True:
        watched = [pidfd] + ([wakeup.read] if wakeup else [])
        ready = select.select(watched, [], [], max(0.0, deadline - time.monotonic()))[0]
        if pidfd in ready:
            return True
        if wakeup:
            wakeup.check()
        if time.monotonic() >= deadline:
            return False


def step(args, seconds, what, log, wakeup, env=None):
    """Runs `args` within `seconds`, its output into the file `log`; its
    status. One that does not end in time is ended (Failed names it as
    `what`); one running when a stop comes is ended before Asked is raised."""
    child = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=log, stderr=log, env=env,
                             start_new_session=True)
    pidfd = os.pidfd_open(child.pid)
    try:
        try:
            finished = ended(pidfd, seconds, wakeup)
        except Asked:
            _end_group(child, pidfd)
            raise
        if not finished:
            _end_group(child, pidfd)
            raise Failed("%s did not end within %d s" % (what, seconds))
        child.wait()
    finally:
        os.close(pidfd)
    return child.returncode


def _end_group(child, pidfd):
    """Ends a step's group while its number is its own (not reaped yet)."""
    for number in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(child.pid, number)
        except ProcessLookupError:
            pass
        if ended(pidfd, GRACE_SECONDS):
            break
    child.wait()
