"""What the main job's Python tests wait for, and how they reach the job's
program. Every wait has an end: what did not come fails the row, saying
so, instead of hanging it until the entry's limit (the end is long enough
for a machine ten times slower than an idle one). The program is signalled
only through a handle taken while it was the job's child, which the job
reaps only after it ended: never a process that took its number since."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testing", "harness"))
import wine_processes  # noqa: E402

WAIT_SECONDS = 120


def until(condition, what, seconds=WAIT_SECONDS):
    """Waits until `condition()` holds and returns its value; fails naming
    `what` (text, or a function that says it then) after `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError("waited %d s for %s" % (seconds, what() if callable(what) else what))
        time.sleep(0.05)


def part_written(folder, size=100000):
    """Whether a job's stream under `folder` (`page.stream.part` in its
    folder beside the output) has more than `size` bytes."""
    for base, _, names in os.walk(folder):
        for name in names:
            if name.endswith(b".part"):
                try:
                    if os.path.getsize(os.path.join(base, name)) > size:
                        return True
                except FileNotFoundError:
                    pass
    return False


def state_of(pid):
    """A process's state letter (R, S, T, Z...), or None when it is gone."""
    fields = wine_processes.stat_fields(pid)
    return fields[0].decode() if fields else None


def parent_of(pid):
    """The parent of process `pid`, or None when it is gone."""
    fields = wine_processes.stat_fields(pid)
    return int(fields[1]) if fields else None


def program_of(job):
    """The job's program while it renders (the job's one child): its pid
    and a handle on it (a pidfd), the caller's to close."""
    with open("/proc/%d/task/%d/children" % (job, job)) as f:
        children = [int(pid) for pid in f.read().split()]
    if len(children) != 1:
        raise AssertionError("the job's children while it renders: %s, not its program alone" % children)
    handle = os.pidfd_open(children[0])
    # Still the job's child once the handle is taken: the handle is that
    # child's, not a process that took its number since.
    if parent_of(children[0]) != job:
        os.close(handle)
        raise AssertionError("the job's program ended before the test took it")
    return children[0], handle


def rendering_program(job, folder):
    """The program of `job` (a Popen) once its stream under `folder` is
    part-written, as program_of gives it; fails when the job ended first."""
    until(lambda: part_written(folder) or job.poll() is not None, "the job's stream")
    if job.poll() is not None:
        raise AssertionError("the job ended (status %d) before its render was seen" % job.returncode)
    return program_of(job.pid)


def lock_awaited(path):
    """Whether a process waits for a lock (flock) on the file `path`."""
    return lock_waiters(path) > 0


def lock_waiters(path):
    """How many processes wait for a lock (flock) on the file or folder
    `path`."""
    st = os.stat(path)
    file = b"%02x:%02x:%d" % (os.major(st.st_dev), os.minor(st.st_dev), st.st_ino)
    with open(b"/proc/locks", "rb") as f:
        # A waiter's line: "8: -> FLOCK  ADVISORY  WRITE <pid> <dev:inode> 0 EOF".
        return sum(fields[1:2] == [b"->"] and fields[6] == file for fields in (line.split() for line in f))
