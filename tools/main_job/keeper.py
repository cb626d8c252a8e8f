"""The keeper of the main job's wine session: one process for each running
session, which starts it, keeps it and ends it, holding what it ends.

    keeper.py <session folder fd> <start lock fd> <report fd> <idle seconds>

A job that finds no keeper (keeper.lock free) starts one under the
session's start lock and hands it the lock's descriptor: the keeper holds
that lock for as long as the start runs, whatever becomes of the job, and
reports to the job on the pipe `report fd` (lines "say TEXT", then "ready"
or "failed TEXT"). Its wine environment is its own environment.

It holds the session folder, the build tree above it and the prefix by
open descriptors, and its server by a handle (a pidfd): the server it
started is its child, which wine's own SIGINT handling ends with every
program it serves, and which gets that signal too should the keeper die.
It never ends a server it did not start (one a user's wine program started
on the prefix, which the jobs use while it runs), but one that stays up for
good (`wineserver -p`, an older checkout's session), which nothing would
end, or one its wine does not reach, which would have it start a second
server on the prefix: that one it ends, with its programs, before it
starts its own. The server it starts
carries its keeper's process and start time in its environment (MARK),
which no removal of the session's files takes away: a keeper never takes
up another keeper's server as a user's, but waits for it to end (a keeper
whose lock files were removed ends its session, and the server of a
keeper that died ends with it).

It takes the limits a session needs (keeper_limits.py): a limit of the
job that started it never ends it. Its log, session.log, stays bounded
(keeper_log.py). While it keeps the session it waits on events alone (its
server's handle, changes in its folders and its server's, its signals,
and the time the idle end is due), so that it costs nothing while idle.

It ends the session:
- when no job has held the session for its idle time (the last job's
  MAIN_JOB_IDLE), under the start lock, so that a job is served whenever
  it starts;
- once the job that started it has ended, when it keeps a processor time
  or memory limit of that job's that it could not lift (new jobs wait
  meanwhile, and start a session of their own);
- when asked (SIGTERM from --stop);
- when its session folder, build tree or prefix is removed, at once;
- when wine can no longer find its server (the server's socket folder was
  removed, or another server runs on the prefix), once the jobs it serves
  have ended;
- when its server ended otherwise;
- once the jobs it serves have ended, when its lock files were removed or
  replaced (jobs then find no keeper, and the next one starts a session
  of its own, which waits for this one's end).
"""

import ctypes
import fcntl
import os
import select
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.realpath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.join(os.path.dirname(os.path.dirname(HERE)), "testing", "harness"))

import keeper_events  # noqa: E402
import keeper_log  # noqa: E402
import keeper_state  # noqa: E402
import server_reach  # noqa: E402
import session_locks  # noqa: E402
import wine_processes  # noqa: E402
from keeper_limits import Limits  # noqa: E402
from keeper_prefix import Prefix  # noqa: E402
from keeper_steps import Asked, Failed, Wakeup, ended, signal_process  # noqa: E402

# How long the server may take to settle in its folder.
SERVER_SECONDS = 30
END_SECONDS = 30
KILLED_SECONDS = 10
# How long a keeper waits for another keeper's server on its prefix to
# end: that keeper ends it once the jobs it serves have ended.
OTHERS_SECONDS = 600
# The variable that names the keeper of a server: "<pid> <start time>".
MARK = b"MAIN_JOB_KEEPER"
# How often it looks whether the jobs a session it is ending serves have
# ended (a job's lock may still be held as its closing wakes the keeper).
LOOK_SECONDS = 1.0
# What it watches: in the session folder, the locks (jobs open and close
# them) and what removes the prefix or replaces the idle file; in the
# build tree, the session folder's removal; in its server's folder and the
# one above it, the removal of the server's socket or folder.
_SESSION_EVENTS = (keeper_events.OPEN | keeper_events.CLOSE_WRITE | keeper_events.CLOSE_NOWRITE
                   | keeper_events.DELETE | keeper_events.MOVED_FROM | keeper_events.MOVED_TO)
_REMOVED = keeper_events.DELETE | keeper_events.MOVED_FROM
_REPLACED = _REMOVED | keeper_events.CREATE | keeper_events.MOVED_TO
_LOCKS = (session_locks.START, session_locks.JOBS, session_locks.SERVING)
_FILES = _LOCKS + (session_locks.KEEPER,)

_PR_SET_PDEATHSIG = 1


class Keeper:
    def __init__(self, session_fd, start_fd, report_fd, idle, keeper_fd):
        self.session_fd = session_fd
        self.keeper_fd = keeper_fd
        self.start_fd = start_fd
        self.report_fd = report_fd
        self.idle_default = idle
        self.log = keeper_log.Log(session_fd)
        self.wakeup = Wakeup()
        self.env = dict(os.environb)
        self.prefix = Prefix(session_fd, self.env, self.wakeup, self.say, self.log)
        self.limits = None
        self.build_fd = os.open(b"..", os.O_PATH | os.O_DIRECTORY | os.O_CLOEXEC, dir_fd=session_fd)
        self.prefix_fd = None
        self.prefix_key = None
        self.server = None  # the server it started (Popen), or None
        self.server_pid = None
        self.server_fd = None
        self.own = False

    # -- reporting to the job that started it ---------------------------------
    def _report(self, kind, text=""):
        if self.report_fd is None:
            return
        try:
            os.write(self.report_fd, ("%s %s\n" % (kind, text)).encode("utf-8", "surrogateescape"))
        except OSError:
            # The job went away: the start goes on for the next one.
            pass

    def say(self, text):
        self.log.line(text)
        self._report("say", text)

    def _done_reporting(self):
        os.close(self.report_fd)
        self.report_fd = None
        # The start is over: the next job's start may come.
        os.close(self.start_fd)
        self.start_fd = None

    # -- the start --------------------------------------------------------------
    def start(self):
        # The session serves every later job, whatever limits the job that
        # starts it has.
        self.limits = Limits()
        self.log.bytes = self.limits.file_bytes()
        for text in self.limits.said():
            self.log.line(text)
        alone = self.limits.first_job_only()
        if alone:
            self.say("== wine: the wine session keeps this job's limit of %s (it may not raise it): it serves "
                     "this job alone, and later jobs start their own" % alone)
        made = False
        if not self.prefix.ready():
            self._make_prefix()
            made = True
        self._open_prefix()
        self._serve_server()
        failure = self.prefix.probe()
        if failure and not made and self.own:
            self.say("== wine: wine cannot start in the job's prefix %s (%s): it is made again"
                     % (os.fsdecode(self.prefix.path), failure))
            self._end_server()
            self._make_prefix()
            self._open_prefix()
            self._serve_server()
            failure = self.prefix.probe()
        if failure:
            raise Failed("wine cannot start in the job's prefix %s: %s" % (os.fsdecode(self.prefix.path), failure))
        keeper_state.write(self.session_fd, keeper_state.State(
            os.getpid(), wine_processes.started(os.getpid()), self.server_pid, wine_processes.started(self.server_pid),
            self.own))

    def _make_prefix(self):
        """Makes the prefix afresh, unless a server it did not start runs
        on what is there."""
        others = wine_processes.servers(wine_processes.folder(self.prefix.through_fd()))
        if others:
            raise Failed("a wine server the job did not start (process %d) runs on the unfinished prefix %s"
                         % (others[0].pid, os.fsdecode(self.prefix.path)))
        failure = self.prefix.make()
        if failure:
            raise Failed(failure)

    def _open_prefix(self):
        if self.prefix_fd is not None:
            os.close(self.prefix_fd)
        self.prefix_fd = self.prefix.open()
        found = os.fstat(self.prefix_fd)
        self.prefix_key = (found.st_dev, found.st_ino)

    def _serve_server(self):
        """Starts the session's server, or takes up one a user's wine
        program started on the prefix."""
        if self._adopt():
            return
        self.say("== wine: starting the main job's wine session (it stays up %d s after the last job)"
                 % self.idle_default)
        offset = self.log.size()
        keeper = os.getpid()

        def as_child():
            # Ends, with every program it serves, when the keeper dies.
            ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGINT)
            # A file it cannot write past the size limit is an error of that
            # write, not its end.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            if os.getppid() != keeper:
                os._exit(1)

        # No idle time of its own: the keeper ends it.
        self.log.bound()
        env = dict(self.env)
        env[MARK] = b"%d %d" % (keeper, wine_processes.started(keeper))
        server = subprocess.Popen([self.env[b"WINESERVER"], b"-f", b"-p"], stdin=subprocess.DEVNULL, env=env,
                                  stdout=sys.stdout, stderr=sys.stdout, start_new_session=True, preexec_fn=as_child)
        self.server, self.server_pid, self.server_fd, self.own = server, server.pid, os.pidfd_open(server.pid), True
        deadline = time.monotonic() + SERVER_SECONDS
        # Settled once it works in the folder wine names after the prefix.
        while wine_processes.server_key(server.pid) != self.prefix_key:
            if ended(self.server_fd, 0.05, self.wakeup):
                server.wait()
                os.close(self.server_fd)
                self.server, self.server_pid, self.server_fd, self.own = None, None, None, False
                if self._adopt():
                    return
                raise Failed("the wine session's server did not start: %s" % self._why(offset))
            if time.monotonic() > deadline:
                self._end_server()
                raise Failed("the wine session's server did not settle within %d s" % SERVER_SECONDS)

    def _adopt(self):
        """Takes up a server a user's wine program started on the prefix;
        whether it found one. Another keeper's server is waited out."""
        for one in wine_processes.servers(self.prefix_key):
            fd = wine_processes.handle(one)
            if fd is None:
                continue
            mark = wine_processes.variable(one.pid, MARK)
            if mark is not None:
                self._wait_out(one, fd, mark)
                continue
            why = self._unfit(one)
            if why:
                os.close(fd)
                self._end_other(one, why)
                continue
            self.say("== wine: a wine server the session did not start runs on its prefix (process %d): "
                     "the job uses it" % one.pid)
            self.server, self.server_pid, self.server_fd, self.own = None, one.pid, fd, False
            return True
        return False

    def _unfit(self, one):
        """Why server `one`, which the session did not start, cannot serve
        it, or None: one that stays up for good (an older checkout's
        session, whose end is gone with it) would outlive the session's
        idle end, and one the session's wine does not reach would have it
        start a second server on the prefix."""
        if wine_processes.persistent(one.pid):
            return "started with -p: an older checkout's session, say"
        if not server_reach.reaches(one.pid, self.prefix.path, self.env.get(b"TMPDIR", b"/tmp")):
            return "in a folder the session's wine does not look in"
        return None

    def _end_other(self, one, why):
        """Ends server `one` on the prefix, which is the session's own, and
        the programs it serves."""
        self.say("== wine: a wine server that cannot serve the session runs on its prefix (process %d, %s): "
                 "it is ended, with the programs it serves" % (one.pid, why))
        _, stuck = wine_processes.end_session(self.prefix_key, END_SECONDS)
        if stuck:
            raise Failed("the wine server on the session's prefix (process %d) and its programs did not end: %s"
                         % (one.pid, " ".join(str(p.pid) for p in stuck)))

    def _wait_out(self, one, fd, mark):
        """Waits for server `one` (handle `fd`) of another keeper (`mark`)
        to end: a live keeper ends it once its jobs have ended; the server
        of a keeper that died is ending, and is killed should it not."""
        try:
            pid, when = (int(x) for x in mark.split())
        except ValueError:
            pid, when = 0, None
        keeper = wine_processes.handle_of(pid, when)
        try:
            # One that ended and waits to be reaped is no keeper any more.
            if keeper is not None and not ended(keeper, 0):
                self.say("== waiting: the wine session's earlier keeper (process %d), whose lock files were removed "
                         "or which is ending, ends its session once its jobs have ended" % pid)
                if not ended(fd, OTHERS_SECONDS, self.wakeup):
                    raise Failed("the wine session's earlier keeper (process %d) did not end its server (process %d) "
                                 "within %d s" % (pid, one.pid, OTHERS_SECONDS))
            else:
                self.say("== waiting: the server of the wine session's keeper that ended (process %d) to end"
                         % one.pid)
                if not ended(fd, END_SECONDS, self.wakeup):
                    self.log.line("the server of a keeper that ended (process %d) did not end within %d s: killed"
                                  % (one.pid, END_SECONDS))
                    signal_process(fd, signal.SIGKILL)
                    ended(fd, KILLED_SECONDS)
        finally:
            os.close(fd)
            if keeper is not None:
                os.close(keeper)

    def _why(self, offset):
        """What the server said this time, or else whether its prefix can be
        written."""
        said = self.log.since(offset).splitlines()
        words = ("wineserver", "error", "denied", "cannot", "fail")
        picked = [text for text in said if any(word in text.lower() for word in words)][:3]
        if picked:
            return " ".join(picked)
        if not os.access(self.prefix.path, os.W_OK):
            return "its prefix %s cannot be written" % os.fsdecode(self.prefix.path)
        return "it gave no reason"

    # -- keeping ----------------------------------------------------------------
    def serve(self):
        """Keeps the session until one of its ends comes; then ends it."""
        jobs = session_locks.open_lock(b"", session_locks.JOBS, dir_fd=self.session_fd)
        serving = session_locks.open_lock(b"", session_locks.SERVING, dir_fd=self.session_fd)
        start = session_locks.open_lock(b"", session_locks.START, dir_fd=self.session_fd)
        watches = keeper_events.Watches()
        session_watch = watches.add(b"/proc/self/fd/%d" % self.session_fd, _SESSION_EVENTS)
        watches.add(b"/proc/self/fd/%d" % self.build_fd, _REMOVED)
        server_watches = self._watch_server(watches)
        idle = self._idle()
        # Idle counts from the last time a job was seen (a change of a lock,
        # or a look that found one held): the session stays up at least its
        # idle time after the job ended.
        last_job = time.monotonic()
        held = {session_locks.JOBS: jobs, session_locks.SERVING: serving, session_locks.START: start,
                session_locks.KEEPER: self.keeper_fd}
        lost = self._lost()
        orphaned = None
        alone = self.limits.first_job_only()
        if alone:
            alone = "it served the job that started it alone (that job's limit of %s)" % alone
        ending = lost or alone
        # At least this long until the next look, when the last one found
        # the session kept (a job, or a start or stop under way).
        pause = 0.0
        while True:
            due = last_job + idle - time.monotonic()
            if ending:
                due = min(due, LOOK_SECONDS)
            due, pause = max(due, pause), 0.0
            ready = select.select([self.server_fd, self.wakeup.read, watches.fd], [], [], max(0.0, due))[0]
            if self.server_fd in ready:
                return "its server ended"
            self.wakeup.check()
            look_for_servers = False
            look_at_files = False
            for watch, bits, name in (watches.changes() if watches.fd in ready else []):
                if watch == -1 or bits & keeper_events.OVERFLOW:
                    look_for_servers = look_at_files = True
                    last_job = time.monotonic()
                elif watch == session_watch:
                    look_at_files |= name in _FILES and bool(bits & _REPLACED)
                    if name in _LOCKS:
                        last_job = time.monotonic()
                        # A job came or went: a server of its programs'
                        # on the prefix shows by then.
                        look_for_servers |= name == session_locks.JOBS
                    elif name == keeper_state.IDLE and bits & keeper_events.MOVED_TO:
                        # A job set it (its own reads wake it too).
                        idle = self._idle()
                elif watch in server_watches:
                    look_for_servers |= server_watches[watch] in (None, name)
            gone = self._gone()
            if gone:
                return gone
            if look_for_servers:
                lost = lost or self._lost()
            if look_at_files:
                orphaned = orphaned or _replaced(held, self.session_fd)
            if session_locks.read_held(jobs):
                last_job = time.monotonic()
            ending = lost or orphaned or alone
            if ending is None and time.monotonic() - last_job < idle:
                continue
            pause = LOOK_SECONDS
            # No job starts while the start lock is held here, from this
            # look to the session's end (the keeper's exit lets it go); one
            # that holds the session already keeps it from its idle end,
            # and one the lost or spent session serves ends first (jobs
            # that come meanwhile wait, and start a session of their own).
            if not session_locks.free(start):
                continue
            if ending:
                if not session_locks.read_held(serving):
                    return ending
                if alone:
                    continue
            elif not session_locks.read_held(jobs):
                return "no job for %d s" % idle
            else:
                last_job = time.monotonic()
            fcntl.flock(start, fcntl.LOCK_UN)

    def _idle(self):
        """The session's idle time: the last job's, or the starting job's."""
        idle = keeper_state.read_idle(b"", dir_fd=self.session_fd)
        return self.idle_default if idle is None else idle

    def _watch_server(self, watches):
        """Watches the folder its server works in (its socket's), and in the
        one above it that folder's name; the watches' numbers, each with the
        name it is for (None: any)."""
        found = {}
        try:
            here = wine_processes.cwd(self.server_pid)
            name = os.path.basename(os.readlink(here))
            found[watches.add(here, _REPLACED)] = None
            found[watches.add(os.path.join(here, b".."), _REMOVED)] = name
        except OSError as error:
            self.log.line("its server's folder cannot be watched: %s" % error.strerror)
        return found

    def _gone(self):
        """Why the session cannot go on at once, or None."""
        for fd, what in ((self.session_fd, "its session folder"), (self.build_fd, "its build tree"),
                         (self.prefix_fd, "its prefix")):
            if os.fstat(fd).st_nlink == 0:
                return "%s was removed" % what
        return None

    def _lost(self):
        """Why wine no longer finds this session's server, or None."""
        if wine_processes.server_folder_gone(self.server_pid):
            return "its server's socket folder was removed"
        for one in wine_processes.servers(self.prefix_key):
            if one.pid != self.server_pid:
                return "another wine server runs on its prefix (process %d)" % one.pid
        return None

    # -- the end ----------------------------------------------------------------
    def end(self, why):
        self.log.line("the session ends: %s" % why)
        self._end_server()
        keeper_state.remove(self.session_fd, os.getpid())

    def _end_server(self):
        """Ends the server it started, and with it every program it serves
        (wine's answer to SIGINT); one that does not end is killed, and what
        it served then waits on it for good: those programs are ended too.
        A server it did not start is left as it is."""
        if self.server_fd is None:
            return
        if self.own:
            if not ended(self.server_fd, 0):
                signal_process(self.server_fd, signal.SIGINT)
                if not ended(self.server_fd, END_SECONDS):
                    self.log.line("the server did not end within %d s: killed" % END_SECONDS)
                    signal_process(self.server_fd, signal.SIGKILL)
                    ended(self.server_fd, KILLED_SECONDS)
            self.server.wait()
            stuck = wine_processes.end(wine_processes.stale(wine_processes.of_key(self.prefix_key)))
            if stuck:
                self.log.line("programs of the ended session did not end: %s" % " ".join(str(p.pid) for p in stuck))
        os.close(self.server_fd)
        self.server_fd = None


def _replaced(held, session_fd):
    """Whether a lock file the keeper holds (`held`: name to descriptor) is
    no longer the one its name names (removed, or another put there)."""
    for name, fd in held.items():
        mine = os.fstat(fd)
        try:
            named = os.stat(name, dir_fd=session_fd)
        except FileNotFoundError:
            named = None
        if named is None or not os.path.samestat(named, mine):
            return "its lock file %s was removed or replaced" % os.fsdecode(name)
    return None


def main(argv):
    if len(argv) != 4 or not all(a.isdigit() for a in argv):
        print("usage: keeper.py <session folder fd> <start lock fd> <report fd> <idle seconds>", file=sys.stderr)
        return 2
    session_fd, start_fd, report_fd, idle = (int(a) for a in argv)
    for fd in (session_fd, start_fd, report_fd):
        os.set_inheritable(fd, False)
    # No child of the job that starts it, which waits only for this first
    # process: the keeper outlives the job, and a job waits for its own
    # children alone.
    if os.fork() > 0:
        os._exit(0)
    keeper_fd = session_locks.open_lock(b"", session_locks.KEEPER, dir_fd=session_fd)
    if not session_locks.free(keeper_fd):
        os.write(report_fd, b"failed another keeper keeps this session\n")
        return 1
    keeper = Keeper(session_fd, start_fd, report_fd, idle, keeper_fd)
    try:
        keeper.start()
    except Failed as failure:
        keeper.log.line(failure.text)
        keeper._report("failed", failure.text)
        keeper.end("its start failed")
        return 1
    except OSError as error:
        text = "%s%s" % (error.strerror or error, ": " + os.fsdecode(error.filename) if error.filename else "")
        keeper.log.line(text)
        keeper._report("failed", "the session's keeper could not start it (%s)" % text)
        keeper.end("its start failed")
        return 1
    except Asked:
        keeper._report("failed", "the session's start was stopped")
        keeper.end("asked to stop during its start")
        return 1
    keeper._report("ready")
    keeper._done_reporting()
    try:
        why = keeper.serve()
    except Asked:
        why = "asked to stop"
    keeper.end(why)
    # No keeper from here on; the start lock, where the end holds it, goes
    # after it, so that the next job's start finds none.
    os.close(keeper_fd)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
