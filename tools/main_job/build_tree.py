"""Whether an output would land in the build tree the job runs from (its
program, libraries and wine session), told by the identity of folders and
files (device and inode), not by their paths: a bind mount or a hard link
reaches the tree under names that share nothing with its own."""

import os


def _identity(path):
    try:
        st = os.stat(path)
    except OSError:
        return None
    return st.st_dev, st.st_ino


def _folders_up(path):
    """The identities of the folders that exist above `path`, nearest first
    (a new output folder's nearest existing one and those above it)."""
    found = []
    folder = os.path.dirname(path)
    while True:
        seen = _identity(folder)
        if seen is not None and seen not in found:
            found.append(seen)
        if folder == os.path.dirname(folder):
            return found
        folder = os.path.dirname(folder)


def holds(build_dir, path, beside):
    """Whether writing `path` (a real path: links followed) and the files
    `beside` it would change the build tree: one of its folders is a folder
    of the tree, or one of the files already is a file of it. The tree is
    walked only as far as needed; links in it are not followed."""
    top = _identity(build_dir)
    if top is None:
        return False
    wanted = set(_folders_up(path))
    for name in [path] + [path + ending for ending in beside]:
        seen = _identity(name)
        if seen is not None:
            wanted.add(seen)
    if top in wanted:
        return True
    inodes = {ino for _, ino in wanted}
    pending = [build_dir]
    while pending:
        try:
            entries = os.scandir(pending.pop())
        except OSError:
            continue
        with entries:
            for entry in entries:
                try:
                    folder = entry.is_dir(follow_symlinks=False)
                    # A file's inode comes with the folder's listing, and
                    # only a match is looked at whole; a folder is, as one
                    # mounted there has an identity of its own.
                    if folder or entry.inode() in inodes:
                        st = entry.stat(follow_symlinks=False)
                        if (st.st_dev, st.st_ino) in wanted:
                            return True
                    if folder:
                        pending.append(entry.path)
                except OSError:
                    continue
    return False
