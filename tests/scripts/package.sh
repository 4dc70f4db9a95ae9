#!/usr/bin/env bash
# The ZIP package holds the program, the example ini file and the README at
# its top, and the stand-in library with its sample pages in a folder of
# their own. Its binaries are stripped: each names, by its debug link, the
# file in the build's stripped/ folder that keeps its debug information.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")/.." && pwd)
# Inside the build tree, so that tests/wine/run finds the tree's Wine
# environment beside the folder of the program it runs.
work=$(mktemp -d "$build/package-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G ZIP -B "$work/cpack" >/dev/null)
zip=$(ls "$work"/cpack/tavrelc-*-win64.zip)
listing=$(unzip -Z1 "$zip" | sed 's|^[^/]*/||')
status=0
fail() {
  echo "$*"
  status=1
}

for expected in tavrelc.exe tavrelc.ini README.md standin/TVRLDLL64.dll standin/samples/test_card.ppm; do
  grep -qx "$expected" <<<"$listing" || fail "the package lacks $expected"
done
if grep -qx 'TVRLDLL64.dll' <<<"$listing"; then
  fail "the stand-in library must not stand beside the program in the package"
fi

section_names() { x86_64-w64-mingw32-objdump -h "$1" | awk '$1 ~ /^[0-9]+$/ { print $2 }'; }
# The CRC-32 that a debug link carries is the one gzip puts in its trailer.
crc_of_file() { gzip -c "$1" | tail -c8 | head -c4 | od -An -tx1; }

# A debug link is the file's name, NUL-padded to four bytes, then the CRC-32
# of the file's contents.
check_debug_link() {
  local binary=$1 name=$2 link=$work/$2.link
  section_names "$binary" | grep -qx '\.gnu_debuglink' || { fail "$name has no debug link"; return; }
  x86_64-w64-mingw32-objcopy --dump-section ".gnu_debuglink=$link" "$binary" "$work/scratch"
  local debug_name
  debug_name=$(head -z -n1 "$link" | tr -d '\0')
  local debug_file=$build/stripped/$debug_name
  [ "$debug_name" = "${name%.*}.debug" ] || fail "$name links to '$debug_name'"
  [ -f "$debug_file" ] || { fail "$name links to $debug_file, which is missing"; return; }
  [ "$(tail -c4 "$link" | od -An -tx1)" = "$(crc_of_file "$debug_file")" ] ||
    fail "$name links to a $debug_name of another build"
  section_names "$debug_file" | grep -qx '\.debug_info' || fail "$debug_file holds no debug information"
}

unzip -q "$zip" -d "$work/unpacked"
for shipped in tavrelc.exe standin/TVRLDLL64.dll; do
  binary=$(echo "$work"/unpacked/*/"$shipped")
  name=$(basename "$shipped")
  debug_sections=$(section_names "$binary" | grep '^\.debug' | tr '\n' ' ') || true
  [ -z "$debug_sections" ] || fail "$name ships with $debug_sections"
  check_debug_link "$binary" "$name"
  cp "$binary" "$work/"
done

# The shipped program runs with the shipped stand-in beside it, as the README
# tells a user to try it; quit on standard input ends the run without a window.
run_status=0
printf 'quit\n' | TVRL_CALL_LOG=$work/log timeout 60 "$here/wine/run" "$work/tavrelc.exe" \
  >"$work/out" 2>"$work/err" || run_status=$?
[ "$run_status" = 0 ] || fail "the shipped program ended with status $run_status: $(cat "$work/err")"
grep -qx 'result init_with_args -101' "$work/log" 2>/dev/null ||
  fail "the shipped program did not run the shipped stand-in"
exit $status
