"""The server of the main job's wine session, as its keeper (keeper.py)
starts it, takes up a user's, waits out another keeper's or ends one that
cannot serve the session, and ends it at the session's end. The server it
starts carries its keeper's process and start time in its environment
(MARK), which no removal of the session's files takes away. SessionServer
is that part of the keeper (mixed into Keeper): it works with the keeper's
prefix, log, environment and wakeup."""

import ctypes
import os
import signal
import subprocess
import sys
import time

import server_reach
import wine_processes
from keeper_steps import Failed, ended

# How long the server may take to settle in its folder.
SERVER_SECONDS = 30
# How long a server that is to end (its own, or that of a keeper that
# ended) has before it is killed, and a killed one to be gone.
END_SECONDS = 30
KILLED_SECONDS = 10
# How long a keeper waits for another keeper's server on its prefix to
# end: that keeper ends it once the jobs it serves have ended.
OTHERS_SECONDS = 600
# The variable that names the keeper of a server: "<pid> <start time>".
MARK = b"MAIN_JOB_KEEPER"

_PR_SET_PDEATHSIG = 1


class SessionServer:
    """The keeper's server: `server` (the Popen of one it started, or None),
    `server_pid`, `server_fd` (its handle) and `own` (whether it started
    it)."""

    def _serve_server(self):
        """Starts the session's server, or takes up one a user's wine
        program started on the prefix."""
        if self._adopt():
            return
        self.say("== wine: starting the main job's wine session (it stays up %d s after the last job)"
                 % self.idle_default)
        keeper = os.getpid()

        def as_child():
            # Ends, with every program it serves, when the keeper dies.
            ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGINT)
            # A file it cannot write past the size limit is an error of that
            # write, not its end.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            if os.getppid() != keeper:
                os._exit(1)

        # What the server says is read back from the log that takes it: the
        # one that started afresh, where it had to.
        self.log.bound()
        offset = self.log.size()
        # No idle time of its own: the keeper ends it.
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
                    wine_processes.signal_process(fd, signal.SIGKILL)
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

    def _end_server(self):
        """Ends the server it started, and with it every program it serves
        (wine's answer to SIGINT); one that does not end is killed, and what
        it served then waits on it for good: those programs are ended too.
        A server it did not start is left as it is."""
        if self.server_fd is None:
            return
        if self.own:
            if not ended(self.server_fd, 0):
                wine_processes.signal_process(self.server_fd, signal.SIGINT)
                if not ended(self.server_fd, END_SECONDS):
                    self.log.line("the server did not end within %d s: killed" % END_SECONDS)
                    wine_processes.signal_process(self.server_fd, signal.SIGKILL)
                    ended(self.server_fd, KILLED_SECONDS)
            self.server.wait()
            stuck = wine_processes.end(wine_processes.stale(wine_processes.of_key(self.prefix_key)))
            if stuck:
                self.log.line("programs of the ended session did not end: %s" % " ".join(str(p.pid) for p in stuck))
        os.close(self.server_fd)
        self.server_fd = None
