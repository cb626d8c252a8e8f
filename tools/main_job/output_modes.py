"""The modes and owners of the files the job puts at the output, as a
careful editor's save gives them: a file that replaces another takes the
replaced file's mode, its extended attributes and ACL, and its owner and
group where the job may set them (it says so where it may not; set-id bits
only stay with the owner and group, and neither they nor file capabilities
go onto a page picture). Where the group cannot be kept, nobody gains
access: the new group gets no more than each of its members had (the ACL's
entry for it, or what both the old group and the others had), and the old
group keeps its rights through an ACL entry. A new file takes 0666
less the job's umask, and the group the folder gives it.
The program writes its files under wine, whose server makes them with the
umask of whichever job started the session, so the job sets every mode."""

import os
import stat

import access_list
from names import group_name, user_name
from say import as_bytes, message, reason

CAPABILITIES = "security.capability"


def take_umask():
    """The umask the job was started with, for the files it puts at the
    output (read once, at its start). The job itself, and every program it
    starts, works from then on under that umask less the owner's bits: its
    own folders and files (its temporary folders and their marks,
    ImageMagick's conversion, the session's locks) are its user's to
    read and write whatever the umask (`umask 0277` would make a mark the
    job cannot write again, `0777` a folder it cannot write in)."""
    mask = os.umask(0o077)
    os.umask(mask & 0o077)
    return mask


def _owner(st):
    return user_name(st.st_uid) + b":" + group_name(st.st_gid)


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


def _copy_attributes(fd, model, set_id):
    """Gives the file open as `fd` the extended attributes of the file at
    `model` (its ACL is `system.posix_acl_access`), and takes away those the
    model has not (an ACL inherited from the folder's default); what could
    not be set, each with its reason. File capabilities are a privilege as
    set-id bits are: they go only where `set_id` allows."""
    wanted = _attributes(model)
    if not set_id:
        wanted.pop(CAPABILITIES, None)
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


def _what_its_members_had(old, group):
    """What every member of `group` surely had on the replaced file of
    ACL entries `old`, in that file's entries (under its mask): the ACL's
    entry for the group where it names it (each member matched that
    entry, never the others'); else what the owning group, the others and
    each group the ACL names all allowed (a member may be one of the
    others, or in any of those groups, where the kernel reads that
    group's entry alone)."""
    own = access_list.allowed(old, access_list.GROUP, group)
    if own is not None:
        return own
    had = access_list.allowed(old, access_list.GROUP_OWNER) & access_list.allowed(old, access_list.OTHERS)
    for (kind, _), allowed in old.items():
        if kind == access_list.GROUP:
            had &= allowed
    return had


def _without_the_old_group(fd, model_path, model, mode, group):
    """Sets the mode (and ACL) of the file open as `fd`, whose group
    `group` is not the replaced file's, so that nobody gains access: the
    new group gets no more than each of its members surely had (they may
    be in the old group too, or in a group the ACL names, or named
    themselves: the ACL's entry for the new group, which its members
    matched, goes into the group's own); the old group keeps its rights
    through an ACL entry of its own, where they differ from the others'.
    Where the file system takes no ACL, the others get no more than every
    entry but the owner's allowed either. Returns the words that say what
    the new file allows."""
    old = access_list.parse(_attributes(model_path).get(access_list.NAME, b"")) or access_list.of_mode(model.st_mode)
    old_mask = access_list.allowed(old, access_list.MASK)
    old_group = access_list.allowed(old, access_list.GROUP_OWNER)
    others = access_list.allowed(old, access_list.OTHERS)
    visible_before = 0o7 if old_mask is None else old_mask
    had = old_group & visible_before
    # The least anyone but the owner had: what every entry between the
    # owner's and the others' allowed, under the mask, and the others'.
    least = others
    for (kind, _), allowed in old.items():
        if kind in (access_list.USER, access_list.GROUP_OWNER, access_list.GROUP):
            least &= allowed & visible_before
    entries = dict(old)
    entries[(access_list.GROUP_OWNER, access_list.NO_ID)] = _what_its_members_had(old, group)
    entries.pop((access_list.GROUP, group), None)
    kept = (access_list.GROUP, model.st_gid)
    masked = (access_list.MASK, access_list.NO_ID)
    if had != others:
        entries[kept] = entries.get(kept, 0) | old_group
        entries.setdefault(masked, old_group)
        if entries[masked] == 0:
            # The kernel reads no ACL whose mask is empty (the mode's group
            # bits then stand for the owning group alone, and the old
            # group's members would be others): what the mask cut away is
            # cut from its entries, and the mask opened to the others'
            # rights, which none of them then has.
            for key in entries:
                if key[0] in (access_list.USER, access_list.GROUP_OWNER, access_list.GROUP):
                    entries[key] = 0
            entries[masked] = others
    if masked in entries and not any(kind in (access_list.USER, access_list.GROUP) for kind, _ in entries):
        # The new group's entry was the only one the mask was for: the mask
        # goes into it, and the mode says it all.
        entries[(access_list.GROUP_OWNER, access_list.NO_ID)] &= entries.pop(masked)
    mask = access_list.allowed(entries, access_list.MASK)
    owner = access_list.allowed(entries, access_list.OWNER)
    old_name = group_name(model.st_gid)
    cut = b""
    try:
        if access_list.only_mode(entries):
            _remove_acl(fd)
        else:
            os.setxattr(fd, access_list.NAME, access_list.to_bytes(entries))
    except OSError as error:
        # No ACL here: the old group's members, and those the ACL named,
        # are others now.
        _remove_acl(fd)
        entries = access_list.of_mode(owner << 6 | least << 3 | least)
        mask = None
        whose = (b"the group " + old_name + b" had" if access_list.only_mode(old)
                 else b"every entry of the ACL of the file it replaces allowed")
        cut = b" (no more than " + whose + b": an ACL entry for it cannot be set: " + reason(error) + b")"
    visible = 0o7 if mask is None else mask
    new_group = access_list.allowed(entries, access_list.GROUP_OWNER)
    mode = (mode & ~0o777) | owner << 6 | (new_group if mask is None else mask) << 3 \
        | access_list.allowed(entries, access_list.OTHERS)
    # Last: the mode's group bits are the ACL's mask where it has one.
    os.chmod(fd, mode)
    words = [b"; it lets its owner ", access_list.letters(owner), b", the group ", group_name(group), b" ",
             access_list.letters(new_group & visible)]
    if kept in entries:
        words += [b", the group ", old_name, b" ", access_list.letters(entries[kept] & visible), b" (an ACL entry)"]
    words += [b", others ", access_list.letters(access_list.allowed(entries, access_list.OTHERS)), cut]
    return b"".join(words)


def _remove_acl(fd):
    try:
        os.removexattr(fd, access_list.NAME)
    except OSError:
        pass  # none there


def settle(new, replaced, shown, what, umask, set_id=True):
    """Gives `new` (the job's file, about to be renamed over the first of
    `replaced` that exists) that file's mode, owner and group, and its
    extended attributes (its ACL); with none there, 0666 less `umask`. The
    set-id bits and file capabilities are kept only where `set_id` allows
    them (never on a page picture), the set-id bits only where the owner
    and group are the file's own. Where the group cannot be kept, nobody
    gains access through the new one. All through the new file's
    descriptor: its name is not looked up again."""
    model_path, model = _model(replaced)
    fd = os.open(new, os.O_RDONLY | os.O_NOFOLLOW | os.O_CLOEXEC)
    try:
        if model is None:
            os.chmod(fd, 0o666 & ~umask)
            return
        have = os.fstat(fd)
        not_given = None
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
                not_given = error
        refused = _copy_attributes(fd, model_path, set_id)
        mode = stat.S_IMODE(model.st_mode)
        have = os.fstat(fd)
        if not set_id or (have.st_uid, have.st_gid) != (model.st_uid, model.st_gid):
            mode &= ~(stat.S_ISUID | stat.S_ISGID)
        allows = b""
        if have.st_gid != model.st_gid:
            allows = _without_the_old_group(fd, model_path, model, mode, have.st_gid)
        else:
            # Last: an ACL set above sets the group bits from its mask,
            # which the model's mode holds as well.
            os.chmod(fd, mode)
        if not_given is not None:
            why = (b"only root may give a file away" if have.st_uid != model.st_uid
                   else b"only its members may give a file to the group " + group_name(model.st_gid))
            message(shown, b": the file it replaces was ", _owner(model), b"; the new ", what, b" is ",
                    _owner(have), b" (", reason(not_given), b": ", why, b")", allows)
        if refused:
            message(shown, b": the new ", what, b" does not keep the extended attribute",
                    b"s " if len(refused) > 1 else b" ", b", ".join(refused), b" of the file it replaces")
    finally:
        os.close(fd)
