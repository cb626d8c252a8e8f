#!/bin/bash
# Checks the export tables of the 32-bit deliverables against their .def
# files: every name at its ordinal, undecorated. Usage: check-exports.sh <win32-build-dir>
set -eu
build=$1
root=$(cd "$(dirname "$0")/.." && pwd)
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
exit $status
