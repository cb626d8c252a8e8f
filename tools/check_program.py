"""Checks a 32-bit program file of the deliverables: i386, GUI subsystem,
imports from the system's own DLLs only, and the resources the program
carries itself (icon group 128, a version record, a manifest that binds the
common controls of version 6). Every read is bounded by the file's size.

Usage: check_program.py <program.exe>
"""
import struct
import sys

SYSTEM_DLLS = {
    "advapi32.dll", "comctl32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll", "shell32.dll",
    "user32.dll", "winspool.drv", "ole32.dll", "shlwapi.dll",
}
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24


class Image:
    def __init__(self, data):
        self.data = data

    def read(self, offset, fmt):
        size = struct.calcsize(fmt)
        if offset < 0 or offset + size > len(self.data):
            raise ValueError(f"read of {size} bytes at {offset} past the end ({len(self.data)})")
        return struct.unpack_from(fmt, self.data, offset)

    def cstring(self, offset):
        end = self.data.find(b"\0", offset)
        if offset < 0 or end < 0:
            raise ValueError(f"unterminated name at {offset}")
        return self.data[offset:end].decode("ascii", "replace")


def parse(data):
    img = Image(data)
    (pe,) = img.read(0x3C, "<I")
    if img.read(pe, "<4s")[0] != b"PE\0\0":
        raise ValueError("no PE signature")
    machine, sections, _, _, _, optional_size, _ = img.read(pe + 4, "<HHIIIHH")
    opt = pe + 24
    (magic,) = img.read(opt, "<H")
    if magic != 0x10B:
        raise ValueError(f"optional header magic {magic:#x}, not a 32-bit image")
    (subsystem,) = img.read(opt + 68, "<H")
    (count,) = img.read(opt + 92, "<I")
    dirs = [img.read(opt + 96 + 8 * i, "<II") for i in range(min(count, 16))]
    table = opt + optional_size
    secs = []
    for i in range(sections):
        _, vsize, vaddr, rawsize, rawptr = img.read(table + 40 * i, "<8sIIII")
        secs.append((vaddr, max(vsize, rawsize), rawptr, rawsize))

    def offset_of(rva):
        for vaddr, size, rawptr, rawsize in secs:
            if vaddr <= rva < vaddr + size and rva - vaddr < rawsize:
                return rawptr + rva - vaddr
        raise ValueError(f"address {rva:#x} in no section")

    imports = []
    if len(dirs) > 1 and dirs[1][0]:
        at = offset_of(dirs[1][0])
        while True:
            _, _, _, name_rva, _ = img.read(at, "<IIIII")
            if name_rva == 0:
                break
            imports.append(img.cstring(offset_of(name_rva)))
            at += 20

    resources = {}
    if len(dirs) > 2 and dirs[2][0]:
        root = offset_of(dirs[2][0])

        def entries(directory):
            _, _, _, _, named, ids = img.read(directory, "<IIHHHH")
            for i in range(named + ids):
                name, target = img.read(directory + 16 + 8 * i, "<II")
                yield name, target

        for type_id, type_target in entries(root):
            if not type_target & 0x80000000:
                continue
            for name_id, name_target in entries(root + (type_target & 0x7FFFFFFF)):
                if not name_target & 0x80000000:
                    continue
                for _, lang_target in entries(root + (name_target & 0x7FFFFFFF)):
                    if lang_target & 0x80000000:
                        continue
                    rva, size, _, _ = img.read(root + lang_target, "<IIII")
                    start = offset_of(rva)
                    if start + size > len(data):
                        raise ValueError("resource data past the end of the file")
                    resources.setdefault((type_id, name_id), data[start:start + size])
    return machine, subsystem, imports, resources


def main():
    path = sys.argv[1]
    problems = []
    try:
        machine, subsystem, imports, resources = parse(open(path, "rb").read())
    except (ValueError, struct.error) as error:
        print(f"{path}: not a readable PE file: {error}")
        return 1
    if machine != 0x14C:
        problems.append(f"machine {machine:#x}, not i386")
    if subsystem != 2:
        problems.append(f"subsystem {subsystem}, not GUI")
    for name in imports:
        if name.lower() not in SYSTEM_DLLS:
            problems.append(f"imports {name}, not a system DLL")
    if (RT_GROUP_ICON, 128) not in resources:
        problems.append("no icon group 128")
    if not any(t == RT_VERSION for t, _ in resources):
        problems.append("no version record")
    manifest = next((d for (t, _), d in resources.items() if t == RT_MANIFEST), b"")
    if b"Microsoft.Windows.Common-Controls" not in manifest or b'version="6.0.0.0"' not in manifest:
        problems.append("no manifest binding the common controls of version 6")
    for problem in problems:
        print(f"{path}: {problem}")
    print(f"{path}: program checked, {len(problems)} problem(s); imports {', '.join(imports)}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
