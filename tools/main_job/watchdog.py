"""The render's watchdog. A program that makes no progress for
NO_PROGRESS_SECONDS waits for something that will not come (a reply from a
wine server that can no longer give one, say): the job ends it rather than
wait with it for good. Progress is processor time: the program's process
group used some since the last look (rendering a band, loading wine's
libraries and reading back the stream all take it; waiting takes none). A
program that is stopped (Ctrl-Z) makes none and is not waiting, and the
time the job itself was stopped with it is not counted."""

import os
import time

NO_PROGRESS_SECONDS = 120


def _group_use(group):
    """The processor time the group's processes have used (clock ticks),
    and whether one of them is stopped."""
    used, stopped = 0, False
    for name in os.listdir(b"/proc"):
        if not name.isdigit():
            continue
        try:
            with open(b"/proc/" + name + b"/stat", "rb") as f:
                fields = f.read().rsplit(b")", 1)[1].split()
        except (OSError, IndexError):
            continue
        # From the state on: state, parent, group, ... user time, system time.
        if int(fields[2]) == group:
            used += int(fields[11]) + int(fields[12])
            stopped = stopped or fields[0] in (b"T", b"t")
    return used, stopped


class Watchdog:
    """Looks at the program's group each `interval` seconds (the caller's
    waits): `stalled()` says when it made no progress for long enough."""

    def __init__(self, group, interval):
        self.group = group
        # A look that comes later than this after the last one comes after
        # the job itself was stopped (Ctrl-Z stops it with its program), or
        # starved: the time counts as this much.
        self.longest_step = 2 * interval
        self.used = None
        self.idle = 0.0
        self.looked = time.monotonic()

    def stalled(self):
        now = time.monotonic()
        step = min(now - self.looked, self.longest_step)
        self.looked = now
        used, stopped = _group_use(self.group)
        if stopped or used != self.used:
            self.used, self.idle = used, 0.0
        else:
            self.idle += step
        return self.idle >= NO_PROGRESS_SECONDS
