"""What stops the job: SIGINT, SIGTERM and SIGHUP, whether they come to its
whole process group (Ctrl-C) or to its own process alone (`kill PID`, a
service manager). Every program the job starts runs in a process group of
its own and gets each signal the job gets, so that nothing the job started
(ninja and its compilers, ImageMagick, wine) goes on after the job said it
stopped; the job waits for it before its clean-up.

The first signal raises Stopped in the job's main thread; from then on, and
while the job holds its signals (the final renames, the clean-up), a signal
is passed on and noted, never raised, so that what the job has begun to
undo or to rename runs whole however many signals follow."""

import os
import signal
import subprocess

from say import message

SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)
# How long a child has, after the signal was passed on, before its group is
# killed outright (wine may answer a SIGINT with its console handling only).
GRACE_SECONDS = 10


class Stopped(Exception):
    def __init__(self, number):
        super().__init__(number)
        self.number = number


class _State:
    groups = []  # the process groups of the children that run
    held = False  # signals are noted, not raised
    starting = False  # a child is being started: its group is not known yet
    came = None  # a signal that came while a child was being started


def _pass_on(number):
    for group in list(_State.groups):
        try:
            os.killpg(group, number)
        except ProcessLookupError:
            pass


def _on_signal(number, _frame):
    _pass_on(number)
    if _State.held:
        return
    if _State.starting:
        _State.came = _State.came or number
        return
    _State.held = True
    raise Stopped(number)


def install():
    """Called first thing: a signal at any later point says what stopped
    the job."""
    for number in SIGNALS:
        signal.signal(number, _on_signal)


def hold():
    """From here on a signal is passed on and noted only."""
    _State.held = True


def start(args, **options):
    """A child in a process group of its own, known to the signal handler
    before a signal can raise."""
    _State.starting = True
    try:
        child = subprocess.Popen(args, start_new_session=True, **options)
        _State.groups.append(child.pid)
    finally:
        _State.starting = False
    came, _State.came = _State.came, None
    if came is not None:
        _pass_on(came)
        if not _State.held:
            _State.held = True
            raise Stopped(came)
    return child


def end(child, number=None):
    """Waits for a child that a signal (or `number`, sent here) is ending;
    after the grace time its group is killed outright."""
    if number is not None and child.poll() is None:
        _kill_group(child, number)
    try:
        child.wait(timeout=GRACE_SECONDS)
    except subprocess.TimeoutExpired:
        _kill_group(child, signal.SIGKILL)
        child.wait()
    # What the group's other processes still run (a child's child that left
    # early) ends with it.
    _kill_group(child, signal.SIGKILL)
    if child.pid in _State.groups:
        _State.groups.remove(child.pid)


def _kill_group(child, number):
    try:
        os.killpg(child.pid, number)
    except ProcessLookupError:
        pass


def run(args, stdin=None, stdout=None, stderr=None, **options):
    """subprocess.run in a group of its own: (status, output, error output)
    as far as they were asked for."""
    child = start(args, stdin=stdin, stdout=stdout, stderr=stderr, **options)
    try:
        out, err = child.communicate()
    finally:
        end(child)
    return child.returncode, out, err


def signal_name(number):
    """b"SIGTERM"; a number without a name as b"signal 64"."""
    try:
        return signal.Signals(number).name.encode()
    except ValueError:
        return b"signal %d" % number


def say_stopped(number, *parts):
    """`main-job: stopped by SIGTERM...`; the job's exit status."""
    message(b"stopped by ", signal_name(number), *parts)
    return 128 + number
