"""Users and groups by name, as the job's messages give them: the system's
name, or the number where it has none."""

import grp
import os
import pwd


def user_name(uid, unknown=b"%d"):
    """User `uid`'s name; `unknown` % uid where the system has none."""
    try:
        return os.fsencode(pwd.getpwuid(uid).pw_name)
    except KeyError:
        return unknown % uid


def group_name(gid):
    """Group `gid`'s name, or its number where the system has none."""
    try:
        return os.fsencode(grp.getgrgid(gid).gr_name)
    except KeyError:
        return b"%d" % gid
