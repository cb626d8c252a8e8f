"""Whether the job's programs can run where they lie. Wine maps
render_page.exe and its libraries from the build tree to run them, and the
wine session runs its scripts (testing/harness/wine64-steady.sh) from the
checkout: on a file system mounted noexec each fails with a bare
"Permission denied", and only after the build and a try at the session."""

import os
import re

from say import Refusal

MOUNTS = b"/proc/self/mountinfo"


def _existing(path):
    """`path`, or the nearest folder above it that exists (a build tree not
    yet made lies where that folder is)."""
    while not os.path.exists(path) and os.path.dirname(path) != path:
        path = os.path.dirname(path)
    return path


def _unescaped(field):
    """A mount point as mountinfo gives it, its octal escapes (\\040 for a
    space) undone."""
    return re.sub(rb"\\([0-7]{3})", lambda m: bytes([int(m.group(1), 8)]), field)


def mount_point(path):
    """The mount point of the file system `path` lies on: the deepest one
    above its real path, or `path` itself when none can be read."""
    real = os.path.realpath(path)
    best = None
    try:
        with open(MOUNTS, "rb") as f:
            for text in f:
                point = _unescaped(text.split()[4])
                inside = real == point or real.startswith(point.rstrip(b"/") + b"/")
                if inside and (best is None or len(point) > len(best)):
                    best = point
    except OSError:
        pass
    return best or path


def check(root, build_dir):
    """Refuses a build tree or a checkout on a file system mounted noexec."""
    for what, path, why in ((b"the build tree ", build_dir, b"wine cannot run render_page.exe and its libraries "
                             b"from there: name a build tree on another file system in MAIN_JOB_BUILD"),
                            (b"the checkout ", root, b"the wine session's scripts there (testing/harness) cannot "
                             b"run: work from a checkout on another file system")):
        found = _existing(path)
        if os.statvfs(found).f_flag & os.ST_NOEXEC:
            raise Refusal(what, path, b" is on a file system mounted noexec (at ", mount_point(found), b"): ", why)
