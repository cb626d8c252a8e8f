"""Compares a PE file's export table (objdump -p) with its .def file."""
import re
import subprocess
import sys


def def_exports(path):
    wanted = {}
    in_exports = False
    for line in open(path, encoding="ascii"):
        line = line.split(";", 1)[0].strip()
        if not line:
            continue
        if line.upper() == "EXPORTS":
            in_exports = True
            continue
        if not in_exports:
            continue
        m = re.match(r"^(\S+)(?:\s*=\s*\S+)?\s+@(\d+)", line)
        if m:
            wanted[int(m.group(2))] = m.group(1)
    return wanted


def pe_exports(dll, objdump):
    out = subprocess.run([objdump, "-p", dll], check=True, capture_output=True, text=True).stdout
    found = {}
    base = re.search(r"Ordinal Base (\d+)", out)
    base = int(base.group(1)) if base else 0
    section = out.split("[Ordinal/Name Pointer] Table", 1)
    if len(section) < 2:
        return found
    for line in section[1].splitlines():
        m = re.match(r"^\s*\[\s*(\d+)\]\s+(\S+)", line)
        if m:
            found.setdefault(m.group(2), int(m.group(1)) + base)
        elif line.strip() == "" and found:
            break
    return found


def main():
    def_path, dll, objdump = sys.argv[1:4]
    wanted = def_exports(def_path)
    found = pe_exports(dll, objdump)
    bad = 0
    for ordinal, name in sorted(wanted.items()):
        if found.get(name) != ordinal:
            print(f"{dll}: {name} expected at ordinal {ordinal}, found {found.get(name)}")
            bad += 1
    for name in found:
        if name not in wanted.values():
            print(f"{dll}: unexpected export {name}")
            bad += 1
    print(f"{dll}: {len(wanted)} exports checked, {bad} problem(s)")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
