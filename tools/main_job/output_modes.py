"""The modes and owners of the files the job puts at the output, as a
careful editor's save gives them: a file that replaces another takes the
replaced file's mode, its extended attributes and ACL, and its owner and
group where the job may set them (it says so where it may not; set-id bits
only stay with the owner and group); a new file takes 0666 less the job's
umask.
The program writes its files under wine, whose server makes them with the
umask of whichever job started the session, so the job sets every mode."""

import grp
import os
import pwd
import stat

from say import as_bytes, message, reason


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
    """The first of `paths` that is a file, with its stat, or (None, None)."""
    for path in paths:
        try:
            st = os.stat(path)
        except OSError:
            continue
        if stat.S_ISREG(st.st_mode):
            return path, st
    return None, None


def _attributes(path):
    """A file's extended attributes (its ACL among them) by name; those
    that cannot be read are left out."""
    found = {}
    try:
        names = os.listxattr(path)
    except OSError:
        return found
    for name in names:
        try:
            found[name] = os.getxattr(path, name)
        except OSError:
            pass
    return found


def _copy_attributes(fd, model):
    """Gives the file open as `fd` the extended attributes of the file at
    `model` (its ACL is `system.posix_acl_access`), and takes away those the
    model has not (an ACL inherited from the folder's default); what could
    not be set, each with its reason."""
    wanted = _attributes(model)
    have = _attributes(fd)
    refused = []
    for name, value in wanted.items():
        if have.get(name) != value:
            try:
                os.setxattr(fd, name, value)
            except OSError as error:
                refused.append(as_bytes(name) + b" (" + reason(error) + b")")
    for name in have.keys() - wanted.keys():
        try:
            os.removexattr(fd, name)
        except OSError:
            pass  # the system's own (a label): not the replaced file's
    return refused


def settle(new, replaced, shown, what, umask, set_id=True):
    """Gives `new` (the job's file, about to be renamed over the first of
    `replaced` that exists) that file's mode, owner and group, and its
    extended attributes (its ACL); with none there, 0666 less `umask`. The
    set-id bits are kept only where `set_id` allows them (never on a page
    picture) and the owner and group are the file's own. All through the
    new file's descriptor: its name is not looked up again."""
    model_path, model = _model(replaced)
    fd = os.open(new, os.O_RDONLY | os.O_NOFOLLOW | os.O_CLOEXEC)
    try:
        if model is None:
            os.chmod(fd, 0o666 & ~umask)
            return
        have = os.fstat(fd)
        if (have.st_uid, have.st_gid) != (model.st_uid, model.st_gid):
            try:
                os.chown(fd, model.st_uid, model.st_gid)
            except PermissionError as error:
                # Only root gives a file away; a group of the user's own may
                # still be kept.
                try:
                    os.chown(fd, -1, model.st_gid)
                except PermissionError:
                    pass
                message(shown, b": the file it replaces was ", _owner(model), b"; the new ", what, b" is ",
                        _owner(os.fstat(fd)), b" (", reason(error), b": only root may give a file away)")
        refused = _copy_attributes(fd, model_path)
        if refused:
            message(shown, b": the new ", what, b" does not keep the extended attribute",
                    b"s " if len(refused) > 1 else b" ", b", ".join(refused), b" of the file it replaces")
        mode = stat.S_IMODE(model.st_mode)
        have = os.fstat(fd)
        if not set_id or (have.st_uid, have.st_gid) != (model.st_uid, model.st_gid):
            mode &= ~(stat.S_ISUID | stat.S_ISGID)
        # Last: an ACL set above sets the group bits from its mask, which
        # the model's mode holds as well.
        os.chmod(fd, mode)
    finally:
        os.close(fd)
