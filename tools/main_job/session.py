"""What the job needs around it: the build of render_page, the job's wine
session (tools/main-job-session.sh, which stays a script: the job runs it
with argument lists), the session's shared lock a running job holds, and
the lock that lets one job at a time write to an output path."""

import fcntl
import hashlib
import os
import select
import subprocess

import stopping
import wine_processes
from say import Failure, Refusal, line

# The longest idle time the session's server takes (a C int of seconds).
IDLE_MOST = 2 ** 31 - 1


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


def build(root, build_dir):
    """Configures once and builds render_page when a source file changed."""
    program = os.path.join(build_dir, b"bin", b"render_page.exe")
    stamp = os.path.join(build_dir, b"main-job.built")
    if not os.path.isfile(os.path.join(build_dir, b"CMakeCache.txt")):
        if stopping.run(["bash", "tools/setup.sh"], cwd=root)[0] != 0:
            raise Failure(b"tools/setup.sh failed: the job cannot be built")
        line(b"== configure ", build_dir)
        if stopping.run(["cmake", "--preset", "win64", "-B", build_dir], cwd=root,
                        stdout=subprocess.DEVNULL)[0] != 0:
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
    if stopping.run(["cmake", "--build", build_dir, "-j", jobs, "--target", "render_page"])[0] != 0:
        raise Failure(b"the build of render_page failed (its errors are above)")
    with open(stamp, "wb"):
        pass


def check_idle():
    """MAIN_JOB_IDLE, which the session's server takes for how long it stays
    up after the last job, is a whole number of seconds (or unset)."""
    idle = os.environb.get(b"MAIN_JOB_IDLE", b"")
    if idle and not (idle.isdigit() and int(idle) <= IDLE_MOST):
        raise Refusal(b"MAIN_JOB_IDLE=", idle, b": not a whole number of seconds (how long the wine session stays up "
                      b"after the last job: 600 unless set)")


def _lock(folder, name, kind, waiting):
    """A lock on the lock file `name` of the session's folder, held as long
    as the descriptor returned. Its holders hold it for a bounded time (a
    start, a stop, the session's idle end): a wait for one says what it
    waits for."""
    fd = os.open(os.path.join(folder, name), os.O_WRONLY | os.O_CREAT | os.O_CLOEXEC, 0o644)
    try:
        try:
            fcntl.flock(fd, kind | fcntl.LOCK_NB)
        except BlockingIOError:
            line(b"== waiting: ", waiting)
            fcntl.flock(fd, kind)
    except BaseException:
        os.close(fd)
        raise
    return fd


def _shared_lock(folder, name):
    """A shared lock on the lock file `name` of the session's folder."""
    return _lock(folder, name, fcntl.LOCK_SH, b"the wine session is stopping (its idle time came, or --stop)")


class Session:
    """The job's wine session of a build tree: its environment, and the
    session's shared lock while the job runs."""

    def __init__(self, root, build_dir):
        self.script = os.path.join(root, b"tools", b"main-job-session.sh")
        self.build_dir = build_dir
        status, settings, _ = stopping.run(["bash", self.script, "env", build_dir], stdout=subprocess.PIPE)
        if status != 0:
            raise Failure(b"the wine session's settings cannot be read (", self.script, b" env: status %d)"
                          % status)
        self.env = {}
        for entry in settings.split(b"\0"):
            if b"=" in entry:
                name, _, value = entry.partition(b"=")
                self.env[name.decode()] = value
        self.folder = self.env.pop("job_session")
        self.jobs_fd = None
        self.serving_fd = None
        self.server_fd = None

    def program_env(self):
        """The environment of a wine program in the session."""
        env = {k: v for k, v in os.environb.items() if k != b"DISPLAY"}
        for name, value in self.env.items():
            env[name.encode()] = value
        env[b"LC_ALL"] = b"C.UTF-8"
        return env

    def start(self):
        """Starts the session when it is not running; holds its shared lock."""
        start_fd = _lock(self.folder, b"start.lock", fcntl.LOCK_EX,
                         b"another job is starting the wine session, or it is stopping")
        try:
            status = stopping.run(["bash", self.script, "start-held", self.build_dir])[0]
            if status != 0:
                raise Failure(b"the wine session did not start (", self.script, b" start-held: status %d)" % status)
            self.server_fd = self._watch_server()
            self.jobs_fd = _shared_lock(self.folder, b"jobs.lock")
            # The server serves this job from here on: the session is not
            # started again under it.
            self.serving_fd = _shared_lock(self.folder, b"serving.lock")
        finally:
            os.close(start_fd)

    def _watch_server(self):
        """A handle on the session's server (the process the start noted),
        which shows its end even when its number is taken again."""
        try:
            with open(os.path.join(self.folder, b"server.pid"), "rb") as f:
                pid = int(f.read().split()[0])
            fd = os.pidfd_open(pid)
        except (OSError, ValueError, IndexError):
            raise Failure(b"the wine session stopped as the job started: its server is not running")
        server = wine_processes.process(pid)
        session = wine_processes.key(self.env["WINEPREFIX"], self.env["TMPDIR"])
        if server is None or server.kind != "server" or server.session != session:
            os.close(fd)
            raise Failure(b"the wine session stopped as the job started: its server is not running")
        return fd

    def server_running(self):
        """Whether the session's server still runs."""
        return not select.select([self.server_fd], [], [], 0)[0]

    def clear_stopped(self):
        """Ends what a session whose server ended left running (wine's
        processes wait on that server for good), unless a new session
        started meanwhile."""
        stopping.run(["bash", self.script, "clear", self.build_dir], stdout=subprocess.DEVNULL)


def stop(root, build_dir):
    """`--stop`: the session's script stops it (refused while a job runs)."""
    if not os.path.isdir(build_dir):
        line(b"main-job: no wine session is running")
        return 0
    return stopping.run(["bash", os.path.join(root, b"tools", b"main-job-session.sh"), "stop", build_dir])[0]


def hold_running(build_dir):
    """The session's shared lock, taken at the job's start (before the
    image's conversion) so that `--stop` is refused from then on, not only
    from the render; its descriptor, or None when the build tree has no
    session folder yet (then no session runs to be stopped)."""
    try:
        return _shared_lock(os.path.join(build_dir, b"main-job-session"), b"jobs.lock")
    except FileNotFoundError:
        return None
