"""The build of render_page for the job: configured once, built again
when a file of the source tree changed since the last build; one build at
a time in a build tree, the other jobs waiting for it and using what it
built."""

import contextlib
import os
import subprocess

import session_locks
import stopping
from say import Failure, line


def _newer_than(root, build, stamp_time):
    """Whether a file of the source tree changed since the last build."""
    skip = {os.path.join(root, b"build"), os.path.join(root, b".git"), build}
    for folder, folders, files in os.walk(root):
        folders[:] = [f for f in folders if os.path.join(folder, f) not in skip]
        for name in files:
            try:
                if os.lstat(os.path.join(folder, name)).st_mtime > stamp_time:
                    return True
            except OSError:
                pass
    return False


@contextlib.contextmanager
def _tree_held(build_dir):
    """The build tree's lock: a flock on the descriptor of its folder (made
    where missing, as the configure would), held from before the job looks
    whether it is up to date to the build's end. The build's programs hold
    it too: a job killed outright leaves it held until its build ends. The
    lock goes when the last of them ends, whatever ended it. Yields the
    descriptor."""
    os.makedirs(build_dir, exist_ok=True)
    fd = os.open(build_dir, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
    try:
        session_locks.exclusive(fd, b"another job is building render_page in " + build_dir +
                                b": this job uses what it builds")
        yield fd
    finally:
        os.close(fd)


def build(root, build_dir):
    """Configures once and builds render_page when a source file changed,
    one build at a time in the tree."""
    with _tree_held(build_dir) as held:
        _build(root, build_dir, held)


def _build(root, build_dir, held):
    program = os.path.join(build_dir, b"bin", b"render_page.exe")
    stamp = os.path.join(build_dir, b"main-job.built")
    if not os.path.isfile(os.path.join(build_dir, b"CMakeCache.txt")):
        if stopping.run(["bash", "tools/setup.sh"], cwd=root, pass_fds=(held,))[0] != 0:
            raise Failure(b"tools/setup.sh failed: the job cannot be built")
        line(b"== configure ", build_dir)
        if stopping.run(["cmake", "--preset", "win64", "-B", build_dir], cwd=root,
                        stdout=subprocess.DEVNULL, pass_fds=(held,))[0] != 0:
            raise Failure(b"the build tree ", build_dir, b" could not be configured")
    changed = True
    if os.path.isfile(stamp) and os.path.isfile(program):
        changed = _newer_than(root, build_dir, os.stat(stamp).st_mtime)
    if not changed:
        line(b"== build ", build_dir, b": up to date")
        return
    line(b"== build ", build_dir)
    if os.path.exists(stamp):
        os.unlink(stamp)
    # As many as the processors the job may run on (taskset, a container's
    # share), as nproc counts them, not all the machine has.
    jobs = os.environ.get("JOBS") or str(len(os.sched_getaffinity(0)))
    if stopping.run(["cmake", "--build", build_dir, "-j", jobs, "--target", "render_page"],
                    pass_fds=(held,))[0] != 0:
        raise Failure(b"the build of render_page failed (its errors are above)")
    with open(stamp, "wb"):
        pass
