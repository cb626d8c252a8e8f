"""The job's temporary folders. Every temporary file of a job lies in a
folder of the job's own kind: made new (mkdtemp, 0700, with the
set-group-id bit it takes in a folder that has it), holding a mark file the
job locks for as long as it (or its program) runs and then writes the
mark's text into. A folder is removed only when it is provably a job's: one
this job made, or one of the job's name pattern that is a real folder of
this user, 0700 (and maybe set-group-id), whose mark holds the mark's text
and whose lock is free (a job that no longer runs). A name of the user's
that merely looks like the job's is never touched."""

import errno
import fcntl
import os
import secrets
import shutil
import stat
import tempfile

from say import named

MARK = b"main-job.mark"
MARK_TEXT = b"a temporary folder of tools/main-job.sh; removed when no job holds this file's lock\n"
RANDOM_LENGTH = 8  # as tempfile's random part
NAME_LETTERS = "abcdefghijklmnopqrstuvwxyz0123456789_"


class JobFolder:
    """A folder of the job's own in `parent`, named `prefix` and random
    letters, locked (the mark's descriptor, `lock_fd`) until removed. The
    job holds the folder's descriptor: what is in it goes at the end
    wherever the folder went meanwhile (its parent moved)."""

    def __init__(self, parent, prefix):
        self.fd = self.lock_fd = None
        # Made and opened through the parent's descriptor: a parent moved
        # meanwhile holds the new folder, which the job holds from then on,
        # rather than a folder nobody holds being left behind.
        parent_fd = os.open(parent, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
        try:
            name = _make_new(parent_fd, prefix)
            try:
                self.fd = os.open(name, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC, dir_fd=parent_fd)
            except BaseException:
                try:
                    os.rmdir(name, dir_fd=parent_fd)
                except OSError:
                    pass
                raise
        finally:
            os.close(parent_fd)
        self.path = os.path.abspath(os.path.join(parent, name))
        made = os.fstat(self.fd)
        self._id = (made.st_dev, made.st_ino)
        try:
            # 0700 whatever the umask, keeping the set-group-id bit a folder
            # that gives its group to new files passes on (mkdir keeps it):
            # the job's files take the group a file made at the output
            # would. Left as made where that is 0700 already: a chmod by a
            # user not in the group would drop the bit.
            if stat.S_IMODE(made.st_mode) & ~stat.S_ISGID != 0o700:
                os.chmod(self.fd, 0o700 | made.st_mode & stat.S_ISGID)
            self.lock_fd = os.open(MARK, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW | os.O_CLOEXEC, 0o600,
                                   dir_fd=self.fd)
            # Locked before the text is written: a folder whose mark holds
            # the text and whose lock is free is one no job holds.
            fcntl.flock(self.lock_fd, fcntl.LOCK_EX)
            try:
                os.write(self.lock_fd, MARK_TEXT)
            except OSError as error:
                # On a full file system: the mark is named in the message.
                raise named(error, self.file(MARK))
        except BaseException:
            self.remove()
            raise

    def file(self, name):
        return os.path.join(self.path, name)

    def here(self):
        """The folder's name through the job's descriptor of it: it names
        the folder wherever it was moved since (its parent's `..` the
        folder that holds it now), for the job and for the programs it
        starts, while the job runs."""
        return b"/proc/%d/fd/%d" % (os.getpid(), self.fd)

    def remove(self):
        """Removes what is in the folder (the job's own and its programs')
        through its descriptor, then the folder itself from the folder that
        holds it now."""
        if self.fd is None:
            return
        try:
            for entry in list(os.scandir(self.fd)):
                try:
                    if entry.is_dir(follow_symlinks=False):
                        shutil.rmtree(entry.name, dir_fd=self.fd)
                    else:
                        os.unlink(entry.name, dir_fd=self.fd)
                except OSError:
                    pass
            self._remove_itself()
        except OSError:
            pass
        finally:
            os.close(self.fd)
            self.fd = None
            if self.lock_fd is not None:
                os.close(self.lock_fd)
                self.lock_fd = None

    def _remove_itself(self):
        """Takes the empty folder out of its parent: by its own name, or,
        renamed, by the name that has its identity; never another folder."""
        parent = os.open("..", os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC, dir_fd=self.fd)
        try:
            name = os.path.basename(self.path)
            if not self._named(name, parent):
                name = next((entry.name for entry in os.scandir(parent)
                             if entry.inode() == self._id[1] and self._named(entry.name, parent)), None)
            if name is not None:
                os.rmdir(name, dir_fd=parent)
        finally:
            os.close(parent)

    def _named(self, name, parent):
        try:
            seen = os.stat(name, dir_fd=parent, follow_symlinks=False)
        except FileNotFoundError:
            return False
        return (seen.st_dev, seen.st_ino) == self._id


def _make_new(parent_fd, prefix):
    """A new folder of the job's name pattern in the folder of `parent_fd`
    (0700, as mkdtemp makes them); its name."""
    for _ in range(tempfile.TMP_MAX):
        name = prefix + "".join(secrets.choice(NAME_LETTERS) for _ in range(RANDOM_LENGTH)).encode()
        try:
            os.mkdir(name, 0o700, dir_fd=parent_fd)
            return name
        except FileExistsError:
            continue
    raise FileExistsError(errno.EEXIST, "no new folder name is free")


def _is_job_name(name, prefix):
    if not name.startswith(prefix) or len(name) != len(prefix) + RANDOM_LENGTH:
        return False
    return all(c in NAME_LETTERS.encode() for c in name[len(prefix):])


def clear_stale(parent, prefix):
    """Removes the folders in `parent` that jobs no longer running left
    (killed outright), and only those. Errors leave a folder as it is."""
    try:
        names = os.listdir(parent)
    except OSError:
        return
    for name in names:
        if not _is_job_name(name, prefix):
            continue
        try:
            _clear_one(parent, name)
        except OSError:
            pass


def _clear_one(parent, name):
    parent_fd = os.open(parent, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
    try:
        seen = os.stat(name, dir_fd=parent_fd, follow_symlinks=False)
        if (not stat.S_ISDIR(seen.st_mode) or seen.st_uid != os.geteuid()
                or stat.S_IMODE(seen.st_mode) & ~stat.S_ISGID != 0o700):
            return
        folder_fd = os.open(name, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC, dir_fd=parent_fd)
        try:
            opened = os.fstat(folder_fd)
            if (opened.st_dev, opened.st_ino) != (seen.st_dev, seen.st_ino):
                return
            try:
                mark_fd = os.open(MARK, os.O_RDONLY | os.O_NOFOLLOW | os.O_CLOEXEC, dir_fd=folder_fd)
            except OSError:
                return
        finally:
            os.close(folder_fd)
        try:
            mark = os.fstat(mark_fd)
            if not stat.S_ISREG(mark.st_mode) or mark.st_uid != os.geteuid():
                return
            try:
                fcntl.flock(mark_fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except BlockingIOError:
                return  # a job runs that holds it
            if os.read(mark_fd, len(MARK_TEXT) + 1) != MARK_TEXT:
                return
            # Held by this job now: no other clean-up takes it meanwhile.
            shutil.rmtree(name, dir_fd=parent_fd, ignore_errors=True)
        finally:
            os.close(mark_fd)
    finally:
        os.close(parent_fd)
