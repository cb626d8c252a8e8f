"""The resource limits of the main job's wine session. The keeper and its
server start with the limits of the job that starts the session, and
serve every later job: a limit of that job must never end them. Before it
starts anything the keeper takes the most it may of each limit a session
can reach (its processor time, its memory, the size of its files, its
open files), which its server inherits. A hard limit that only a
privileged user may raise stays, and the keeper says so in its log:

- under a processor time or memory limit, the session serves the job that
  started it alone: it ends once that job has ended, and the jobs after it
  start a session of their own under their own limits, before that limit
  can end it in the middle of one of them;
- under a file size limit, its log starts afresh well below it
  (keeper_log.py) and its server takes a file it cannot write past the
  limit as an error (a registry it cannot save), not as its end."""

import resource

INFINITY = resource.RLIM_INFINITY
# Limits the session takes away entirely where it may.
UNLIMITED = (resource.RLIMIT_CPU, resource.RLIMIT_AS, resource.RLIMIT_DATA, resource.RLIMIT_FSIZE)
# Those of them under which it serves its first job alone.
FIRST_JOB_ONLY = (resource.RLIMIT_CPU, resource.RLIMIT_AS, resource.RLIMIT_DATA)
NAMES = {resource.RLIMIT_CPU: "processor time (ulimit -t) of %d s",
         resource.RLIMIT_AS: "memory (ulimit -v) of %d bytes",
         resource.RLIMIT_DATA: "data size (ulimit -d) of %d bytes",
         resource.RLIMIT_FSIZE: "file size (ulimit -f) of %d bytes"}


class Limits:
    """The limits the keeper took; `held` maps each one it could not lift
    to the hard value that stays."""

    def __init__(self):
        self.held = {}
        for which in UNLIMITED:
            hard = resource.getrlimit(which)[1]
            try:
                resource.setrlimit(which, (INFINITY, INFINITY))
            except (ValueError, OSError):
                resource.setrlimit(which, (hard, hard))
                if hard != INFINITY:
                    self.held[which] = hard
        # Open files: the server holds one for each file its programs have
        # open; it takes the most the system lets it have (wine's programs
        # raise their own soft limit; its server does not).
        hard = resource.getrlimit(resource.RLIMIT_NOFILE)[1]
        resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))

    def said(self):
        """The limits that stay, in words for the session's log."""
        return ["the session keeps the job's limit of %s, which it may not raise" % (NAMES[which] % value)
                for which, value in self.held.items()]

    def first_job_only(self):
        """The limit for which the session serves the job that started it
        alone, in words, or None."""
        for which in FIRST_JOB_ONLY:
            if which in self.held:
                return NAMES[which] % self.held[which]
        return None

    def file_bytes(self):
        """The size no file of the session may reach, or None."""
        return self.held.get(resource.RLIMIT_FSIZE)
