"""A file's access ACL as its extended attribute `system.posix_acl_access`
holds it: a version word, then entries of (kind, permissions, user or
group number) ordered by kind and number, as the kernel takes them. A file
without that attribute has the three entries of its mode."""

import struct

NAME = "system.posix_acl_access"
VERSION = 2
OWNER, USER, GROUP_OWNER, GROUP, MASK, OTHERS = 0x01, 0x02, 0x04, 0x08, 0x10, 0x20
NO_ID = 0xffffffff
_HEADER = struct.Struct("<I")
_ENTRY = struct.Struct("<HHI")


def parse(value):
    """The entries of an attribute's bytes as a dict {(kind, number):
    permissions}, or None where they are not an ACL of the known version."""
    if len(value) < _HEADER.size or (len(value) - _HEADER.size) % _ENTRY.size:
        return None
    if _HEADER.unpack_from(value)[0] != VERSION:
        return None
    entries = {}
    for offset in range(_HEADER.size, len(value), _ENTRY.size):
        kind, allowed, who = _ENTRY.unpack_from(value, offset)
        entries[(kind, who)] = allowed & 0o7
    return entries


def of_mode(mode):
    """The entries a file of `mode` without an ACL has."""
    return {(OWNER, NO_ID): mode >> 6 & 0o7, (GROUP_OWNER, NO_ID): mode >> 3 & 0o7, (OTHERS, NO_ID): mode & 0o7}


def to_bytes(entries):
    return _HEADER.pack(VERSION) + b"".join(_ENTRY.pack(kind, allowed, who)
                                            for (kind, who), allowed in sorted(entries.items()))


def only_mode(entries):
    """Whether the entries say no more than a mode does (no attribute
    needed)."""
    return set(kind for kind, _ in entries) == {OWNER, GROUP_OWNER, OTHERS}


def allowed(entries, kind, who=NO_ID):
    return entries.get((kind, who))


def letters(allowed_bits):
    """Permissions as `ls` and getfacl show them: `rw-`."""
    return bytes(letter if allowed_bits & bit else ord("-") for letter, bit in ((ord("r"), 4), (ord("w"), 2),
                                                                              (ord("x"), 1)))
