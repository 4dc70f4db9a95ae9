#!/usr/bin/env bash
# Runs tavrelc.exe with the stand-in library on the sample pages and checks
# the display calls of each page in the call log, the results of quit and of
# a bad file, and the pages run by commands on standard input.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")/.." && pwd)
samples=$build/samples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs the program with the call log in $work/log; stdin comes from $1.
run() {
  local input=$1
  shift
  rm -f "$work/log"
  status=0
  TVRL_CALL_LOG=$work/log timeout 60 "$here/wine/run" "$build/bin/tavrelc.exe" "$@" \
    <"$input" >"$work/out" 2>"$work/err" || status=$?
}

# The display calls of the log, one word each, runs of updates as one.
display_calls() {
  sed -n 's/^display \([a-z]*\).*/\1/p' "$work/log" | uniq | tr '\n' ' '
}

# Wine reads Windows paths: the root of the Unix file system is drive Z.
windows_path() { echo "Z:$1"; }

page="open presize size update sync page "
closed="preclose close "

echo "multi-file run: each page in order, all closed at the end"
run /dev/null "$(windows_path "$samples/test_card.ppm")" "$(windows_path "$samples/grey_ramp.pgm")" \
  "$(windows_path "$samples/cmyk_page.pam")"
[ "$status" = 0 ] || fail "status $status: $(cat "$work/err")"
[ "$(display_calls)" = "$page$page$page$closed$closed$closed" ] || fail "calls: $(display_calls)"
grep -qx 'display size 640 480 1920 0x20804' "$work/log" || fail "test card size call"
grep -qx 'display size 512 128 1536 0x20804' "$work/log" || fail "grey ramp size call"
# Bands of 64 rows: 480 rows give 8 updates.
[ "$(sed -n '/size 640 480/,/sync/p' "$work/log" | grep -c '^display update$')" = 8 ] ||
  fail "updates of the test card"
[ "$(sed -n '/^exit$/,$p' "$work/log" | grep -c '^display close$')" = 3 ] ||
  fail "pages are not closed after exit"

echo "separation format: the inks are named after the size call"
run /dev/null -dStandinFormat=0xa0800 "$(windows_path "$samples/spot_page.pam")"
[ "$status" = 0 ] || fail "status $status: $(cat "$work/err")"
[ "$(display_calls)" = "open presize size separation update sync page $closed" ] ||
  fail "calls: $(display_calls)"
grep -qx 'display separation 4 Orange 0 30000 65535 0' "$work/log" || fail "Orange not named"
grep -qx 'display separation 5 Green 52000 0 65535 6000' "$work/log" || fail "Green not named"

echo "trace device, raster padding and a page larger than the screen"
run /dev/null -dStandinTrace -dStandinRasterPad=3 "$(windows_path "$samples/large_page.ppm")"
[ "$status" = 0 ] || fail "status $status"
[ "$(sed -n 's/^trace //p' "$work/log" | tr '\n' ' ')" = "open sync preclose close " ] ||
  fail "trace calls: $(sed -n 's/^trace //p' "$work/log" | tr '\n' ' ')"
grep -qx 'display size 2000 1600 6003 0x20804' "$work/log" || fail "padded raster"

echo "quit on standard input: result -101, exit status 0"
printf 'quit\n' >"$work/input"
run "$work/input"
[ "$status" = 0 ] || fail "status $status after quit"
grep -qx 'result init_with_args -101' "$work/log" || fail "init result after quit"
[ -z "$(display_calls)" ] || fail "calls after quit: $(display_calls)"

echo "commands on standard input run pages until quit"
printf '(%s) run\nshowpage\n(%s) run\nquit\n(%s) run\n' "$(windows_path "$samples/grey_ramp.pgm")" \
  "$(windows_path "$samples/test_card.ppm")" "$(windows_path "$samples/cmyk_page.pam")" >"$work/input"
run "$work/input"
[ "$status" = 0 ] || fail "status $status"
[ "$(display_calls)" = "$page$page$closed$closed" ] || fail "calls: $(display_calls)"
grep -qx 'standin: unknown command showpage, skipped' "$work/err" || fail "message: $(cat "$work/err")"

echo "a bad file: its message, status 1, and the files after it not read"
printf 'P5\n1 1\n0\n' >"$work/bad.pgm"
run /dev/null "$(windows_path "$work/bad.pgm")" "$(windows_path "$samples/test_card.ppm")"
[ "$status" = 1 ] || fail "status $status for a bad file"
grep -q 'bad.pgm: maxval must be 1 to 65535$' "$work/err" || fail "message: $(cat "$work/err")"
grep -qx 'result init_with_args -100' "$work/log" || fail "init result for a bad file"
[ -z "$(display_calls)" ] || fail "calls: $(display_calls)"

[ "$failures" = 0 ] && echo "all passed"
exit $((failures > 0))
