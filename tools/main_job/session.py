"""The job's wine session as a job sees it: its environment, the start or
the joining of its keeper (keeper.py, which starts, keeps and ends it; the
locks are in session_locks.py, --stop in session_stop.py), and the locks a
job holds while it runs."""

import fcntl
import os
import resource
import subprocess
import sys

import keeper_log
import keeper_state
import session_locks
import server_pointer
import server_reach
import session_stop
from session_stop import IDLE_DEFAULT
from keeper_steps import ended
import stopping
import wine_processes
from say import Failure, Refusal, line, named

KEEPER = os.fsencode(os.path.join(os.path.dirname(os.path.realpath(__file__)), "keeper.py"))
# How long the keeper's first process may take to leave the keeper behind.
STARTER_SECONDS = 30
# How often a job tries to join a session that it finds ending.
START_TRIES = 3
# What a prefix wine can start in holds.
PREFIX_SOUND = (b"drive_c/windows/system32/kernel32.dll", b"drive_c/windows/system32/ntdll.dll", b".ready")

# The longest idle time the session's server takes (a C int of seconds).
IDLE_MOST = 2 ** 31 - 1


def check_idle():
    """MAIN_JOB_IDLE, which the session's server takes for how long it stays
    up after the last job, is a whole number of seconds (or unset)."""
    idle = os.environb.get(b"MAIN_JOB_IDLE", b"")
    if idle and not (idle.isdigit() and int(idle) <= IDLE_MOST):
        raise Refusal(b"MAIN_JOB_IDLE=", idle, b": not a whole number of seconds (how long the wine session stays up "
                      b"after the last job: 600 unless set)")


class Session:
    """The job's wine session of a build tree: its environment, the server
    that serves the job, and the session's locks while the job runs. The
    session's keeper (keeper.py) starts, keeps and ends it."""

    def __init__(self, root, build_dir):
        self.build_dir = build_dir
        script = os.path.join(root, b"tools", b"main-job-session.sh")
        status, settings, _ = stopping.run(["bash", script, "env", build_dir], stdout=subprocess.PIPE)
        if status != 0:
            raise Failure(b"the wine session's settings cannot be read (", script, b" env: status %d)" % status)
        self.env = {}
        for entry in settings.split(b"\0"):
            if b"=" in entry:
                name, _, value = entry.partition(b"=")
                self.env[name.decode()] = value
        self.folder = self.env.pop("job_session")
        self.build_fd = os.open(build_dir, os.O_PATH | os.O_DIRECTORY | os.O_CLOEXEC)
        self.jobs_fd = None
        self.serving_fd = None
        self.server_fd = None
        self.prefix_fd = None

    def program_env(self):
        """The environment of a wine program in the session."""
        env = {k: v for k, v in os.environb.items() if k != b"DISPLAY"}
        for name, value in self.env.items():
            env[name.encode()] = value
        env[b"LC_ALL"] = b"C.UTF-8"
        return env

    def render_env(self):
        """The environment of the job's program: its prefix named through
        the job's descriptor of it. Wine finds its drives, and so the
        program's working folder, libraries and every file it opens later
        (the page picture at the render's end), through that name; the
        prefix's path would name nothing once the checkout was moved
        (`mv`) during the render."""
        if self.prefix_fd is None:
            self.prefix_fd = os.open(self.env["WINEPREFIX"], os.O_PATH | os.O_DIRECTORY | os.O_CLOEXEC)
        env = self.program_env()
        env[b"WINEPREFIX"] = b"/proc/%d/fd/%d" % (os.getpid(), self.prefix_fd)
        return env

    def start(self):
        """Starts the session when no keeper keeps it, or joins the one that
        runs; holds the session's locks for the job from then on."""
        for attempt in range(START_TRIES):
            start_fd = session_locks.open_lock(self.folder, session_locks.START)
            try:
                session_locks.exclusive(start_fd, b"another job is starting the wine session, or it is stopping")
                keeper = self._keeper(start_fd)
                if keeper is None:
                    continue
                self._set_idle()
                # Taken here although the job took it at its start: the
                # session folder may have been made, or made again, since.
                self.jobs_fd = session_locks.held_read(self.folder, session_locks.JOBS)
                # The server serves this job from here on: the session is not
                # started again under it.
                self.serving_fd = session_locks.held_read(self.folder, session_locks.SERVING)
                return
            finally:
                os.close(start_fd)
        raise Failure(b"the wine session stopped each time the job joined it (%d times)" % START_TRIES)

    def _keeper(self, start_fd):
        """The running keeper's state once its server serves (under the start
        lock), after starting a keeper where none runs; None when the
        session it found is ending (the caller tries again)."""
        keeper_fd = session_locks.open_lock(self.folder, session_locks.KEEPER)
        try:
            if session_locks.free(keeper_fd):
                fcntl.flock(keeper_fd, fcntl.LOCK_UN)
                self._mend_pointer()
                self._start_keeper(start_fd)
            state = keeper_state.read(self.folder)
            self.server_fd = wine_processes.handle_of(state.server, state.server_started) if state else None
            if self.server_fd is None or not self.server_running():
                session_stop.wait_free(keeper_fd, b"the wine session is stopping (its server ended)")
                return None
            unreached = self._unreached(state)
            if unreached:
                self._wait_unserved(unreached)
                session_stop.end_keeper(state, keeper_fd)
                return None
            why = self._renewal(state)
            if why:
                line(b"== wine: ", why, b": the session starts again")
                session_stop.end_keeper(state, keeper_fd)
                return None
            return state
        finally:
            os.close(keeper_fd)

    def _mend_pointer(self):
        """A prefix handed over from another user names that user's server
        folder, which wine refuses: the pointer goes (no session runs)."""
        named = server_pointer.mend(self.env["WINEPREFIX"], self.env["TMPDIR"])
        if named:
            line(b"== wine: the job's prefix named the server folder of its former user (", named,
                 b"): wine makes one of this user's")

    def _start_keeper(self, start_fd):
        """Starts the session's keeper, handing it the start lock, and
        passes on what it reports until its session serves."""
        session_fd = os.open(self.folder, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
        reader, writer = os.pipe2(os.O_CLOEXEC)
        try:
            log = os.open(os.path.join(self.folder, keeper_log.NAME),
                          os.O_WRONLY | os.O_APPEND | os.O_CREAT | os.O_CLOEXEC, 0o644)
            try:
                env = self.program_env()
                env.pop(b"LC_ALL")
                # In a session of its own: it outlives the job and takes
                # none of its signals.
                starter = subprocess.Popen([sys.executable, KEEPER, b"%d" % session_fd, b"%d" % start_fd,
                                            b"%d" % writer, _idle()], pass_fds=(session_fd, start_fd, writer),
                                           stdin=subprocess.DEVNULL, stdout=log, stderr=log, cwd=b"/", env=env,
                                           start_new_session=True)
            finally:
                os.close(log)
        finally:
            os.close(writer)
            os.close(session_fd)
        # The keeper's first process only leaves the keeper behind, which
        # so is no child of the job's.
        try:
            status = starter.wait(STARTER_SECONDS)
        except subprocess.TimeoutExpired:
            starter.kill()
            starter.wait()
            status = None
        if status != 0:
            os.close(reader)
            raise Failure(b"the wine session's keeper did not start within %d s (its log: " % STARTER_SECONDS,
                          os.path.join(self.folder, keeper_log.NAME), b")")
        with open(reader, "rb") as reports:
            for report in reports:
                kind, _, text = report.rstrip(b"\n").partition(b" ")
                if kind == b"say":
                    line(text)
                elif kind == b"ready":
                    return
                elif kind == b"failed":
                    raise Failure(b"the wine session did not start: ", text)
        raise Failure(b"the wine session's keeper ended as it started (its log: ",
                      os.path.join(self.folder, keeper_log.NAME), b")")

    def _renewal(self, state):
        """Why the running session must start again before it serves this
        job, or None. It serves every later job, whatever limits the job
        that started it had: a server started under a low open-files limit
        (`ulimit -S -n 64`) stalls or refuses later jobs, and only a new
        server raises it. A prefix wine cannot start in any more is made
        again. Neither while it serves a job."""
        if session_locks.is_held(self.folder, session_locks.SERVING):
            return None
        if state.own:
            files = _open_files_limit(state.server)
            own = resource.getrlimit(resource.RLIMIT_NOFILE)[1]
            if files is not None and own != resource.RLIM_INFINITY and own > files:
                return b"the session's server may open only %d files, fewer than this job may" % files
        for part in PREFIX_SOUND:
            if not os.path.exists(os.path.join(self.env["WINEPREFIX"], part)):
                return b"the job's wine prefix lacks " + part
        return None

    def _unreached(self, state):
        """Why this job's wine would not reach the session's server (it
        would start a second one on the prefix), or None."""
        if server_reach.reaches(state.server, self.env["WINEPREFIX"], self.env["TMPDIR"]):
            return None
        if wine_processes.server_folder_gone(state.server):
            return b"wine cannot find the session's server any more (its socket folder was removed)"
        try:
            works = os.readlink(wine_processes.cwd(state.server))
        except OSError:
            works = b"a folder that cannot be read"
        looks = server_reach.where(self.env["WINEPREFIX"], self.env["TMPDIR"])
        return (b"this job's wine would not reach the session's server (process %d, in %s): it would look for it "
                % (state.server, works) + (b"in " + looks if looks else b"in a folder of its own making"))

    def _wait_unserved(self, why):
        """Waits, under the start lock, until no job is served by the
        session (whose server this job's wine would not reach), saying so:
        the session then starts again."""
        serving = session_locks.open_lock(self.folder, session_locks.SERVING)
        try:
            if session_locks.read_held(serving):
                line(b"== waiting: ", why, b": the session starts again once the jobs it serves have ended")
                session_locks.wait_unheld(serving)
            else:
                line(b"== wine: ", why, b": the session starts again")
        finally:
            os.close(serving)

    def _set_idle(self):
        """The session stays up the idle time of its last job."""
        try:
            keeper_state.write_idle(self.folder, _idle())
        except OSError as error:
            # A full file system fails the write without naming the file.
            raise named(error, os.path.join(self.folder, keeper_state.IDLE))

    def server_running(self):
        """Whether the session's server still runs."""
        return not ended(self.server_fd, 0)

    def build_tree_gone(self):
        """Whether the build tree the job runs from was removed."""
        return os.fstat(self.build_fd).st_nlink == 0


def _idle():
    """This job's idle time for the session (checked by check_idle)."""
    return os.environb.get(b"MAIN_JOB_IDLE") or b"%d" % IDLE_DEFAULT


def _open_files_limit(pid):
    try:
        with open(b"/proc/%d/limits" % pid, "rb") as f:
            for text in f:
                if text.startswith(b"Max open files"):
                    value = text.split()[4]
                    return None if value == b"unlimited" else int(value)
    except (OSError, ValueError, IndexError):
        pass
    return None


def hold_running(build_dir):
    """The session's jobs lock, taken at the job's start (before the
    image's conversion) so that `--stop` is refused from then on, not only
    from the render, and the session does not reach its idle end; its
    descriptor, or None when the build tree has no session folder yet (then
    no session runs to be stopped)."""
    return session_locks.held_read(os.path.join(build_dir, session_locks.FOLDER), session_locks.JOBS)
