#!/usr/bin/python3
# The test presets refuse a run that finds no entry (a misspelt filter, a
# tree that lists nothing) and run one that finds some: each preset of
# CMakePresets.json on a copy of it beside a made-up tree of one entry.
#   presets_test.py <ctest>
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def main():
    ctest = sys.argv[1]
    with open(os.path.join(ROOT, "CMakePresets.json")) as f:
        presets = [p["name"] for p in json.load(f)["testPresets"]]
    problems = []
    with tempfile.TemporaryDirectory(prefix="presets-test.") as source:
        shutil.copy(os.path.join(ROOT, "CMakePresets.json"), source)
        for preset in presets:
            build = os.path.join(source, "build", preset)
            os.makedirs(build)
            with open(os.path.join(build, "CTestTestfile.cmake"), "w") as f:
                f.write('add_test([=[present]=] "%s" "-c" "")\n' % sys.executable)
            for pattern, finds in (("^present$", True), ("^absent$", False)):
                run = subprocess.run([ctest, "--preset", preset, "-R", pattern], cwd=source, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                if (run.returncode == 0) != finds:
                    problems.append("ctest --preset %s -R %s ended with status %d\n%s"
                                    % (preset, pattern, run.returncode, run.stdout))
    for problem in problems:
        print("FAIL: " + problem)
    print("presets: " + ("failed" if problems else "all passed"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
