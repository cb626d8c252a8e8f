"""What stops the job, and what pauses it. SIGINT, SIGTERM, SIGHUP,
SIGQUIT, SIGUSR1 and SIGUSR2 stop it, whether they come to its whole
process group (Ctrl-C, Ctrl-\\) or to its own process alone (`kill PID`, a
service manager); Ctrl-Z (SIGTSTP) pauses it until it is continued. Every
program the job starts runs in a process group of its own and gets each
signal the job gets, so that nothing the job started (ninja and its
compilers, ImageMagick, wine) goes on after the job said it stopped, or
while it is paused; the job waits for it before its clean-up.

The first stopping signal raises Stopped in the job's main thread; from
then on, and while the job holds its signals (the final renames, the
clean-up), a signal is passed on and noted, never raised, so that what the
job has begun to undo or to rename runs whole however many signals follow.

A child's number is signalled only while the child is not reaped: until
then the number is its own, as a process and as a group, even when it has
ended. A child is waited for through a handle on it (a pidfd), which shows
its end without reaping it; the job reaps it here, after which the number,
which any process may take next, is never signalled again."""

import os
import select
import selectors
import signal
import subprocess

from say import message

STOPPING = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGUSR1, signal.SIGUSR2)
# Every signal the job takes: its threads other than the main one block them.
SIGNALS = STOPPING + (signal.SIGTSTP,)
# Passed on as SIGTERM: by default they end a program without its own
# clean-up (ninja, ended so, leaves its compilers running), and wine takes
# SIGUSR1 for its own use.
PASSED_AS = {signal.SIGQUIT: signal.SIGTERM, signal.SIGUSR1: signal.SIGTERM, signal.SIGUSR2: signal.SIGTERM}
# How long a child has, after the signal was passed on, before its group is
# killed outright (wine may answer a SIGINT with its console handling only).
GRACE_SECONDS = 10


class Stopped(Exception):
    def __init__(self, number):
        super().__init__(number)
        self.number = number


class _State:
    children = {}  # pid: (Popen, pidfd) of each child not reaped yet
    held = False  # signals are noted, not raised
    starting = False  # a child is being started: its number is not known yet
    came = None  # a stopping signal that came while a child was being started
    pause_came = False  # Ctrl-Z came while a child was being started


def _signal_children(number):
    for pid in list(_State.children):
        try:
            os.killpg(pid, number)
        except ProcessLookupError:
            pass


def _on_signal(number, _frame):
    _signal_children(PASSED_AS.get(number, number))
    if _State.starting:
        _State.came = _State.came or number
        return
    if _State.held:
        return
    _State.held = True
    _State.came = None
    raise Stopped(number)


def _on_pause(_number, _frame):
    if _State.starting:
        _State.pause_came = True
        return
    _pause()


def _pause():
    """The children stop (SIGSTOP: each runs in a session of its own, where
    the kernel drops SIGTSTP), then the job stops as SIGTSTP stops a
    program; when it is continued (fg, bg, SIGCONT) they go on with it. A
    job whose own group the kernel will not stop (no shell of its session
    could continue it) goes on at once, and so do they."""
    _signal_children(signal.SIGSTOP)
    try:
        signal.signal(signal.SIGTSTP, signal.SIG_DFL)
        os.kill(os.getpid(), signal.SIGTSTP)
    finally:
        signal.signal(signal.SIGTSTP, _on_pause)
        _signal_children(signal.SIGCONT)


def install():
    """Called first thing: a signal at any later point says what stopped
    the job. One the job was started with ignored stays ignored, for it and
    for what it starts, as a shell leaves it (nohup's SIGHUP, the SIGINT and
    SIGQUIT of a job a script starts in the background)."""
    for number in SIGNALS:
        if signal.getsignal(number) != signal.SIG_IGN:
            signal.signal(number, _on_pause if number == signal.SIGTSTP else _on_signal)


def hold():
    """From here on a signal is passed on and noted only."""
    _State.held = True


def _take_came():
    came, _State.came = _State.came, None
    return came


def start(args, **options):
    """A child in a process group of its own, known to the signal handler
    before a signal can raise. A stopping signal that came while it was
    being started is passed on to it; when that signal stops the job, the
    child is ended and waited for before Stopped is raised."""
    _State.starting = True
    try:
        child = subprocess.Popen(args, start_new_session=True, **options)
        try:
            pidfd = os.pidfd_open(child.pid)
        except OSError:
            # A child that cannot be watched is not left to run.
            _kill_group(child, signal.SIGKILL)
            child.wait()
            raise
    except BaseException:
        _State.starting = False
        came = _take_came()
        if came is not None and not _State.held:
            _State.held = True
            raise Stopped(came)
        raise
    _State.children[child.pid] = (child, pidfd)
    _State.starting = False
    if _State.pause_came:
        _State.pause_came = False
        _pause()
    came = _take_came()
    if came is not None:
        _kill_group(child, PASSED_AS.get(came, came))
        if not _State.held:
            _State.held = True
            end(child)
            raise Stopped(came)
    return child


def _exited(pidfd, timeout):
    """Whether the child has ended, waiting up to `timeout` seconds (None:
    for good); it is not reaped."""
    poller = select.poll()
    poller.register(pidfd, select.POLLIN)
    return bool(poller.poll(None if timeout is None else timeout * 1000))


def _reap(child):
    """A child that has ended: what its group's other processes still run
    (a child's child that left early) ends with it while its number is
    still its own, then it is reaped."""
    _kill_group(child, signal.SIGKILL)
    _, pidfd = _State.children.pop(child.pid)
    child.wait()
    os.close(pidfd)


def wait(child, timeout=None):
    """The child's status once it has ended (reaped, with its group), or
    None while it runs after `timeout` seconds."""
    if child.pid in _State.children:
        if not _exited(_State.children[child.pid][1], timeout):
            return None
        _reap(child)
    return child.returncode


def end(child, number=None):
    """Waits for a child that a signal (or `number`, sent here) is ending;
    after the grace time its group is killed outright. A first signal that
    comes meanwhile is passed on, and raised when the child has ended."""
    try:
        _end(child, number)
    except Stopped:
        _end(child, None)
        raise


def _end(child, number):
    if child.pid not in _State.children:
        return
    pidfd = _State.children[child.pid][1]
    if number is not None and not _exited(pidfd, 0):
        _kill_group(child, number)
    if not _exited(pidfd, GRACE_SECONDS):
        _kill_group(child, signal.SIGKILL)
        _exited(pidfd, None)
    _reap(child)


def end_all():
    """Ends every child that still runs: one its caller never got, a signal
    having stopped the job just as the child was handed over."""
    try:
        _end_all()
    except Stopped:
        _end_all()
        raise


def _end_all():
    for child, _ in list(_State.children.values()):
        end(child, signal.SIGTERM)


def _kill_group(child, number):
    try:
        os.killpg(child.pid, number)
    except ProcessLookupError:
        pass


def _read_to_end(child):
    """What the child writes into the pipes asked for, each to its end
    (Popen.communicate would also reap the child): (output, error output),
    None for one not asked for."""
    pipes = [pipe for pipe in (child.stdout, child.stderr) if pipe is not None]
    read = {pipe: [] for pipe in pipes}
    with selectors.DefaultSelector() as selector:
        for pipe in pipes:
            selector.register(pipe, selectors.EVENT_READ)
        while selector.get_map():
            for key, _ in selector.select():
                data = os.read(key.fd, 65536)
                if data:
                    read[key.fileobj].append(data)
                else:
                    selector.unregister(key.fileobj)
    for pipe in pipes:
        pipe.close()
    return tuple(b"".join(read[pipe]) if pipe is not None else None for pipe in (child.stdout, child.stderr))


def run(args, stdin=None, stdout=None, stderr=None, **options):
    """subprocess.run in a group of its own: (status, output, error output)
    as far as they were asked for."""
    child = start(args, stdin=stdin, stdout=stdout, stderr=stderr, **options)
    try:
        out, err = _read_to_end(child)
        wait(child)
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
