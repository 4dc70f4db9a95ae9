#!/usr/bin/env bash
# tavrelc.exe and the stand-in library import only Windows system libraries
# (and the program the interpreter library): the runtime is linked in.
set -euo pipefail
bin=$1/bin
allowed='^(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|COMCTL32|msvcrt|TVRLDLL64)\.dll$'
status=0
for file in "$bin/tavrelc.exe" "$bin/TVRLDLL64.dll"; do
  names=$(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
  [ -n "$names" ] || { echo "no imports read from $file"; status=1; }
  while read -r name; do
    if ! [[ $name =~ $allowed ]]; then
      echo "$(basename "$file") imports $name"
      status=1
    fi
  done <<<"$names"
done
grep -qx 'TVRLDLL64.dll' <<<"$(x86_64-w64-mingw32-objdump -p "$bin/tavrelc.exe" | sed -n 's/^\s*DLL Name: //p')" ||
  { echo "tavrelc.exe does not import TVRLDLL64.dll"; status=1; }
exit $status
