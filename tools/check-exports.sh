#!/bin/bash
# Checks the export tables of the 32-bit deliverables against their .def
# files: every name at its ordinal, undecorated; and the 32-bit programs
# (machine, subsystem, imports, own resources) and the version records of
# both. Usage: check-exports.sh <win32-build-dir>
set -eu
build=$1
# The real path: find does not go into a checkout reached through a link.
root=$(cd "$(dirname "$0")/.." && pwd -P)
status=0
checked=0
while IFS= read -r def; do
  name=$(basename "$def" .def)
  dll=$(find "$build" -iname "$name.dll" -o -iname "$name.exe" | head -n 1)
  [ -n "$dll" ] || continue
  checked=$((checked + 1))
  python3 "$root/tools/check_exports.py" "$def" "$dll" i686-w64-mingw32-objdump || status=1
done < <(find "$root" -path "$root/build" -prune -o -name '*.def' -print)
echo "checked the exports of $checked 32-bit file(s)"
if [ "$checked" -eq 0 ]; then
  echo "no 32-bit file with a .def was found in $build"
  status=1
fi
programs=0
for name in quillon.exe quillonx.exe; do
  program=$(find "$build" -iname "$name" | head -n 1)
  if [ -z "$program" ]; then
    echo "missing 32-bit program $name"
    status=1
    continue
  fi
  programs=$((programs + 1))
  python3 "$root/tools/check_program.py" "$program" || status=1
done
echo "checked $programs 32-bit program(s)"
# The 32-bit files' version records, read back as the win64 tests do.
if ! versions=$(ctest --test-dir "$build" -R '_version_info$' --no-tests=error --output-on-failure 2>&1); then
  echo "$versions"
  status=1
fi
echo "$versions" | grep "tests passed" || true
exit $status
