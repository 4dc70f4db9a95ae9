#!/usr/bin/env bash
# The ZIP package holds the program, the example ini file and the README at
# its top, and the stand-in library with its sample pages in a folder of
# their own.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G ZIP -B "$out" >/dev/null)
zip=$(ls "$out"/tavrelc-*-win64.zip)
listing=$(unzip -Z1 "$zip" | sed 's|^[^/]*/||')
status=0
for expected in tavrelc.exe tavrelc.ini README.md standin/TVRLDLL64.dll standin/samples/test_card.ppm; do
  grep -qx "$expected" <<<"$listing" || { echo "the package lacks $expected"; status=1; }
done
if grep -qx 'TVRLDLL64.dll' <<<"$listing"; then
  echo "the stand-in library must not stand beside the program in the package"
  status=1
fi
exit $status
