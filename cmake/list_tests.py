#!/usr/bin/python3
# The ctest entries of a build tree, as `ctest --show-only=json-v1` lists
# them, without touching the tree: ctest, even only listing, starts a new
# Testing/Temporary/LastTest.log in the folder it runs in, and a listing
# inside a tree whose tests are running (an entry of that very run) left the
# run's record empty. So the tree's test files are copied into a folder of
# our own and listed there; a working folder that names the copy is given
# back as the tree's folder (ctest's default is the test file's folder).
import json
import os
import shutil
import subprocess
import tempfile

TESTFILE = "CTestTestfile.cmake"


def list_tests(ctest, build):
    """The build tree's entries: dicts with "name", "command" (a list, may be
    missing) and "properties" ({name: value})."""
    build = os.path.realpath(build)
    with tempfile.TemporaryDirectory(prefix="list-tests.") as copy:
        for folder, _, files in os.walk(build):
            if TESTFILE in files:
                target = os.path.join(copy, os.path.relpath(folder, build))
                os.makedirs(target, exist_ok=True)
                shutil.copyfile(os.path.join(folder, TESTFILE), os.path.join(target, TESTFILE))
        listing = subprocess.run([ctest, "--show-only=json-v1"], cwd=copy, stdout=subprocess.PIPE,
                                 stdin=subprocess.DEVNULL, check=True)
        copy = os.path.realpath(copy)
        tests = []
        for test in json.loads(listing.stdout)["tests"]:
            properties = {p["name"]: p["value"] for p in test.get("properties", [])}
            where = properties.get("WORKING_DIRECTORY")
            if where is not None and (where == copy or where.startswith(copy + os.sep)):
                properties["WORKING_DIRECTORY"] = build + where[len(copy):]
            tests.append({"name": test["name"], "command": test.get("command"), "properties": properties})
        return tests
