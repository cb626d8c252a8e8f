"""The image and the output path, checked before anything is converted or
started. Every name is the bytes the user gave, used as they are (a name
ending in a newline is that name); each refusal names the path and what is
wrong with it."""

import errno
import os
import stat
from dataclasses import dataclass

import build_tree
import working_folder
from names import user_name
from say import Refusal, reason

PICTURE = b".page1.png"
PICTURE_PPM = b".page1.ppm"
PART = b".part"
# What the job may write beside the output, by its name's ending.
BESIDE = ((PICTURE, b"the job's page picture"), (PICTURE_PPM, b"the job's page picture (a PPM, without ImageMagick)"),
          (PART, b"the part of a stream that does not read back"))


def what_stands(path):
    """What stands at a path the job would replace, in words; None for
    nothing (a new name) or a regular file (through links)."""
    try:
        st = os.stat(path)
    except FileNotFoundError:
        if os.path.islink(path):
            return b"a symbolic link to nothing (" + os.readlink(path) + b")"
        return None
    except NotADirectoryError:
        return None  # the folder's own check says it
    except OSError as error:
        if error.errno == errno.ELOOP:
            return b"a symbolic link in a loop (" + reason(error) + b")"
        return b"a name the job cannot look at (" + reason(error) + b")"
    mode = st.st_mode
    if stat.S_ISREG(mode):
        return None
    for test, words in ((stat.S_ISDIR, b"a folder"), (stat.S_ISCHR, b"a character device"),
                        (stat.S_ISBLK, b"a block device"), (stat.S_ISFIFO, b"a FIFO (named pipe)"),
                        (stat.S_ISSOCK, b"a socket")):
        if test(mode):
            return words
    return b"not a regular file"


def check_image(given):
    """The image's real path; refuses a name that is no readable file."""
    if not given:
        raise Refusal(b"the image's name is empty: name an image, or none for the built-in test chart")
    working_folder.check(given)
    try:
        st = os.stat(given)
    except FileNotFoundError:
        raise Refusal(given, b": no such file")
    except NotADirectoryError:
        raise Refusal(given, b": no such file (a part of its path is not a folder)")
    except OSError as error:
        raise Refusal(given, b": cannot be read (", os.fsencode(error.strerror), b")")
    if stat.S_ISDIR(st.st_mode):
        raise Refusal(given, b": is a folder, not an image")
    if not stat.S_ISREG(st.st_mode):
        raise Refusal(given, b": not a plain file")
    try:
        os.close(os.open(given, os.O_RDONLY | os.O_CLOEXEC))
    except OSError as error:
        raise Refusal(given, b": cannot be read (", os.fsencode(error.strerror).lower()
                      if error.errno == errno.EACCES else os.fsencode(error.strerror), b")")
    return os.path.realpath(given)


def _same_file(a, b):
    try:
        return os.path.samefile(a, b)
    except OSError:
        return False


def parent_of(path):
    return os.path.dirname(path) or b"."


def _existing_folder(given):
    """The nearest folder of the output's that exists (as given); refuses a
    path one of whose folders is not a folder."""
    folder = parent_of(given)
    while not os.path.lexists(folder):
        folder = parent_of(folder.rstrip(b"/") or b"/")
    if not os.path.isdir(folder):
        raise Refusal(given, b": ", folder, b" is not a folder (", what_stands(folder) or b"a file",
                      b"), so the stream cannot go in it")
    return folder


@dataclass
class Output:
    given: bytes  # as the user named it
    path: bytes  # its real path: links followed
    folder: bytes  # the real folder the stream goes in
    picture_given: bytes  # the page picture's name as the summary shows it
    folder_shown: bytes  # the folder the stream goes in, as the messages name it

    def beside(self, ending):
        return self.path + ending


def _owner(st):
    return user_name(st.st_uid, b"user %d")


def _refuse_unwritable(path, shown):
    """An existing file the user may not write is not replaced, as cp and
    the shell's > do not replace it, although the folder would let the
    job's rename do so. Opened for writing, not written: the reason is the
    system's own (an immutable file is refused too). Nor is a file the
    folder's sticky bit keeps from the job's rename: the kernel would
    refuse that rename only after the whole render."""
    if not os.path.lexists(path):
        return
    try:
        os.close(os.open(path, os.O_WRONLY | os.O_NONBLOCK | os.O_CLOEXEC))
    except OSError as error:
        st = os.stat(path)
        raise Refusal(shown, b": cannot be replaced: you may not write it (", reason(error), b": it is ", _owner(st),
                      b"'s, mode %04o)" % stat.S_IMODE(st.st_mode))
    _refuse_sticky(path, shown)


def _refuse_sticky(path, shown):
    """In a folder with the sticky bit (/tmp's 1777) a file is renamed over
    or removed only by its owner, the folder's owner or root (CAP_FOWNER),
    whoever may write the file itself."""
    try:
        st = os.lstat(path)
        folder = os.stat(os.path.dirname(path) or b".")
    except OSError:
        return  # the rename says it
    me = os.geteuid()
    if not folder.st_mode & stat.S_ISVTX or me in (0, st.st_uid, folder.st_uid):
        return
    raise Refusal(shown, b": cannot be replaced: it is ", _owner(st), b"'s, in the folder ", parent_of(shown),
                  b" whose sticky bit (mode %04o) lets only a file's owner, the folder's owner or root replace it"
                  % stat.S_IMODE(folder.st_mode))


def check_output(given, image, image_given, build_dir):
    """The output, checked: a new name or a regular file the user may write;
    neither it nor its page picture nor its .part the image itself nor in
    the job's build tree; a name that fits."""
    if not given:
        raise Refusal(b"the output's name is empty: name the stream file to write")
    working_folder.check(given)
    if os.path.isdir(given):
        raise Refusal(given, b": is a folder; name the stream file to write")
    if given.endswith(b"/"):
        raise Refusal(given, b": names a folder; name the stream file to write")
    existing = _existing_folder(given)
    # The longest name the job gives beside the output is its picture's.
    name = os.path.basename(os.path.realpath(given))
    try:
        longest = os.pathconf(existing, "PC_NAME_MAX")
    except (OSError, ValueError):
        longest = 255
    if len(name) + len(PICTURE) > longest:
        raise Refusal(given, b": the name is %d bytes long; with its page picture's %s it is over the %d bytes a "
                      b"name may have here: take a name of %d bytes or fewer"
                      % (len(name), PICTURE, longest, longest - len(PICTURE)))
    for part in os.path.dirname(os.path.realpath(given)).split(b"/"):
        if len(part) > longest:
            raise Refusal(given, b": a folder's name in it is %d bytes long, over the %d bytes a name may have here"
                          % (len(part), longest))
    what = what_stands(given)
    if what:
        raise Refusal(given, b": is ", what, b", not a file: the job writes its stream only to a new or regular file")
    # A link is followed, as cp and the shell's > do: the stream replaces
    # the file it names, beside which the page picture goes.
    path = os.path.realpath(given)
    # Messages name the file a link leads to, where the job writes.
    named = path if os.path.islink(given) else given
    output = Output(given, path, os.path.dirname(path), named + PICTURE, parent_of(named))
    # The build tree holds the program, its libraries and the wine session:
    # an output there would turn them into a printer stream.
    if build_tree.holds(build_dir, path, [ending for ending, _ in BESIDE]):
        raise Refusal(given, b": is inside the build tree the job runs from (", build_dir, b"), whose program, "
                      b"libraries and wine session it would replace; name an output outside it")
    if image and _same_file(image, path):
        raise Refusal(given, b": is the image itself (", image_given, b"); name another file for the stream")
    _refuse_unwritable(path, given)
    for ending, words in BESIDE:
        shown = named + ending
        if os.path.islink(path + ending):
            # The names beside the stream are the job's: a link there is
            # neither followed nor replaced, whether it leads to a file or
            # to nothing.
            raise Refusal(shown, b": is a symbolic link (to ", os.readlink(path + ending), b"): ", words,
                          b" would take its place, and the job follows no link beside the stream; remove it, or "
                          b"name another output")
        what = what_stands(path + ending)
        if what:
            raise Refusal(shown, b": is ", what, b", not a file: ", words, b" would be written there")
        if image and _same_file(image, path + ending):
            raise Refusal(shown, b": is the image itself (", image_given, b"): ", words, b" would replace it; "
                          b"name another output")
        _refuse_unwritable(path + ending, shown)
    return output


class MadeFolders:
    """The folders the job made for its output, each known by its identity
    (device and inode): what goes again is only a folder that is still the
    one made, never one the user put at its name meanwhile. Each has the
    mode the job's umask gives a folder, and its owner may always read,
    write and go through it, as `mkdir -p` lets it go through the folders
    above the last: the job writes in it."""

    def __init__(self, umask):
        self.folders = []  # (path, identity), the top one first
        self.mode = 0o777 & ~umask | 0o700

    def __bool__(self):
        return bool(self.folders)

    def make(self, folder):
        """Makes the output's folder and those above it that are missing."""
        missing = []
        while not os.path.isdir(folder):
            missing.append(folder)
            folder = os.path.dirname(folder)
        for path in reversed(missing):
            try:
                os.mkdir(path, self.mode)
            except FileExistsError:
                if not os.path.isdir(path):
                    raise
                continue
            st = os.lstat(path)
            # Made again after another job's clean-up took it: the new one counts.
            self.folders = [made for made in self.folders if made[0] != path]
            self.folders.append((path, (st.st_dev, st.st_ino)))

    def unmake(self):
        """Takes away the folders made, the deepest first, while each is
        empty (another job's may be in use) and still the one made."""
        for path, identity in reversed(self.folders):
            try:
                st = os.lstat(path)
                if (st.st_dev, st.st_ino) != identity:
                    return
                os.rmdir(path)
            except OSError:
                return
