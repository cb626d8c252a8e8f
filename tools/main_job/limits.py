"""Which of the job's resource limits ended a program it started, in words
after the signal's name. The signal alone does not always say: SIGXFSZ is
the file size limit's (ulimit -f) and SIGXCPU the processor time limit's
soft value (ulimit -t), but past its hard value the kernel sends SIGKILL,
as a user's `kill -9` would; the program's own processor time tells them
apart (a limit is the processor time each process may use)."""

import resource
import signal

# The processor time a killed program is counted as having used may fall
# short of the limit that killed it: the kernel kills on its precise
# count, and the time a reaped child is counted as having used was seen
# short of it on loaded machines (1.99 s for a limit of 2 s beside busy
# loops, and less than 1.75 s in two full test runs, which could not be
# made again alone). A program killed outright after half its limit is
# taken as ended by it.
SHARE_OF_THE_LIMIT = 0.5


def reaped_seconds():
    """The processor time the job's reaped children have used (with their
    own reaped children's): taken before and after a program is waited
    for, it is that program's."""
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    return used.ru_utime + used.ru_stime


def _seconds(limit):
    return b"%d s" % limit


def why(number, used=None):
    """Words that say which limit ended a program that signal `number`
    ended, having used `used` seconds of processor time (None: not
    known): b"" when no limit of the job's explains it."""
    if number == signal.SIGXFSZ:
        return b": a file it wrote reached the file size limit (ulimit -f)"
    soft, hard = resource.getrlimit(resource.RLIMIT_CPU)
    if number == signal.SIGXCPU and soft != resource.RLIM_INFINITY:
        return b": it used the processor time it may use (ulimit -t, " + _seconds(soft) + b")"
    if (number == signal.SIGKILL and hard != resource.RLIM_INFINITY and used is not None
            and used >= hard * SHARE_OF_THE_LIMIT):
        return b": it used the processor time it may use (ulimit -t, " + _seconds(hard) + b")"
    return b""
