"""The modes and owners of the files the job puts at the output, as a
careful editor's save gives them: a file that replaces another takes the
replaced file's mode, and its owner and group where the job may set them
(it says so where it may not); a new file takes 0666 less the job's umask.
The program writes its files under wine, whose server makes them with the
umask of whichever job started the session, so the job sets every mode."""

import grp
import os
import pwd
import stat

from say import message, reason


def job_umask():
    """The umask the job was started with (read once, at its start)."""
    mask = os.umask(0o022)
    os.umask(mask)
    return mask


def _owner(st):
    try:
        user = os.fsencode(pwd.getpwuid(st.st_uid).pw_name)
    except KeyError:
        user = b"%d" % st.st_uid
    try:
        group = os.fsencode(grp.getgrgid(st.st_gid).gr_name)
    except KeyError:
        group = b"%d" % st.st_gid
    return user + b":" + group


def _model(paths):
    """The first of `paths` that is a file, stat'ed, or None."""
    for path in paths:
        try:
            st = os.stat(path)
        except OSError:
            continue
        if stat.S_ISREG(st.st_mode):
            return st
    return None


def settle(new, replaced, shown, what, umask):
    """Gives `new` (the job's file, about to be renamed over the first of
    `replaced` that exists) that file's mode, owner and group; with none
    there, 0666 less `umask`."""
    model = _model(replaced)
    if model is None:
        os.chmod(new, 0o666 & ~umask)
        return
    have = os.stat(new)
    if (have.st_uid, have.st_gid) != (model.st_uid, model.st_gid):
        try:
            os.chown(new, model.st_uid, model.st_gid)
        except PermissionError as error:
            # Only root gives a file away; a group of the user's own may
            # still be kept.
            try:
                os.chown(new, -1, model.st_gid)
            except PermissionError:
                pass
            message(shown, b": the file it replaces was ", _owner(model), b"; the new ", what, b" is ",
                    _owner(os.stat(new)), b" (", reason(error), b": only root may give a file away)")
    # After the owner: a change of owner takes away the set-id bits.
    os.chmod(new, stat.S_IMODE(model.st_mode))
