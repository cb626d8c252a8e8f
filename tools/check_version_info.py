#!/usr/bin/python3
"""Reads a DLL's or program's version record with Debian's python3-pefile,
a reader independent of ours and of wine's, and checks it against what the
build says the file carries: the fixed numbers, the file type, the string
table that the first translation names (the table the version dialog reads
"ProductVersion" from) and its strings.

Usage: check_version_info.py <file> --version 3.0.0.1 --type VFT_APP|VFT_DLL
                             --internal-name NAME --description TEXT
"""
import argparse
import os
import sys

import pefile

FILE_TYPES = {"VFT_APP": 1, "VFT_DLL": 2}
FIXED_SIGNATURE = 0xFEEF04BD


def text(value):
    return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)


def read_record(path):
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    fixed = getattr(pe, "VS_FIXEDFILEINFO", None)
    if not fixed:
        return None, [], {}
    translations = []
    tables = {}
    for group in getattr(pe, "FileInfo", []):
        for info in group:
            key = text(getattr(info, "Key", b""))
            if key == "VarFileInfo":
                for var in info.Var:
                    pairs = var.entry.get(b"Translation") or var.entry.get("Translation")
                    if pairs:
                        # pefile gives "0x0409 0x04b0" for each pair.
                        for pair in text(pairs).split(","):
                            language, code_page = (int(v, 16) for v in pair.split())
                            translations.append((language, code_page))
            elif key == "StringFileInfo":
                for table in info.StringTable:
                    tables[text(table.LangID).lower()] = {text(k): text(v) for k, v in table.entries.items()}
    return fixed[0], translations, tables


def numbers(ms, ls):
    return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("file")
    parser.add_argument("--version", required=True)
    parser.add_argument("--type", required=True, choices=sorted(FILE_TYPES))
    parser.add_argument("--internal-name", required=True)
    parser.add_argument("--description", required=True)
    args = parser.parse_args()

    fixed, translations, tables = read_record(args.file)
    if fixed is None:
        print(f"{args.file}: no version record")
        return 1
    problems = []
    if fixed.Signature != FIXED_SIGNATURE:
        problems.append(f"fixed part signature {fixed.Signature:#x}")
    for name, ms, ls in (("file", fixed.FileVersionMS, fixed.FileVersionLS),
                         ("product", fixed.ProductVersionMS, fixed.ProductVersionLS)):
        if numbers(ms, ls) != args.version:
            problems.append(f"{name} version {numbers(ms, ls)}, expected {args.version}")
    if fixed.FileType != FILE_TYPES[args.type]:
        problems.append(f"file type {fixed.FileType}, expected {args.type}")
    if not translations:
        problems.append("no translation")
        table = {}
    else:
        language, code_page = translations[0]
        name = f"{language:04x}{code_page:04x}"
        table = tables.get(name)
        if table is None:
            problems.append(f"no string table {name} for the first translation (tables: {sorted(tables)})")
            table = {}
    expected = {
        "ProductVersion": args.version,
        "FileVersion": args.version,
        "InternalName": args.internal_name,
        "OriginalFilename": os.path.basename(args.file),
        "FileDescription": args.description,
        "CompanyName": "NAVIR",
        "ProductName": "NAVIR Rekavo 3",
    }
    for key, value in expected.items():
        if table and table.get(key) != value:
            problems.append(f"{key} {table.get(key)!r}, expected {value!r}")
    for problem in problems:
        print(f"{args.file}: {problem}")
    print(f"{args.file}: version record checked, {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
