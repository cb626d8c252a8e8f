"""How the keeper of the main job's wine session (keeper.py) keeps it once
it serves: it waits on events alone (its server's handle, changes in its
folders and its server's, its signals, and the time the idle end is due),
so that it costs nothing while idle, until one of the session's ends
comes. Keeping is that part of the keeper (mixed into Keeper)."""

import fcntl
import os
import select
import time

import keeper_events
import keeper_state
import session_locks
import wine_processes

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


class Keeping:
    """The keeper's keeping of its session, from the moment it serves."""

    def serve(self):
        """Keeps the session until one of its ends comes; why it ends (the
        caller ends it)."""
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
