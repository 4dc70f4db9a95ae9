#!/usr/bin/env bash
# Runs tavrelc.exe over a page with a trace device, reading commands so that
# its windows stay open, and closes both windows as a user does (Alt+F4);
# then quits it and ends the Wine server, which writes the registry to the
# prefix's files. The first run starts with no placement stored; the second
# starts from placements planted in the files and must store them unchanged,
# which it does only if its windows opened there.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")/.." && pwd)
state=$build/wine
key='HKCU\Software\Morvane'
work=$(mktemp -d)
failures=0

"$here/wine/display" start "$state"
set -a
# shellcheck disable=SC1091
. "$state/env"
set +a
export WINEPREFIX=$state/prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The key is the test's while it runs; what was there before comes back.
had_key=0
if wine reg export "$key" "$work/saved.reg" /y >/dev/null 2>&1; then had_key=1; fi
restore() {
  exec 3>&- 2>/dev/null || true
  wine reg delete "$key" /f >/dev/null 2>&1 || true
  if [ "$had_key" = 1 ]; then wine reg import "$work/saved.reg" >/dev/null 2>&1 || true; fi
  wineserver -w
  rm -rf "$work"
}
trap restore EXIT
wine reg delete "$key" /f >/dev/null 2>&1 || true
wineserver -w

# Polls for a window with exactly this title; prints its X window id.
find_window() {
  local id=""
  for _ in $(seq 100); do
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -1) || true
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}

window_gone() { [ -z "$(xdotool search --name "^$1\$" 2>/dev/null)" ]; }

# Activation can race with the program raising its page window, so the key
# goes again until the window has gone.
close_by_user() {
  local id
  id=$(find_window "$1")
  [ -n "$id" ] || { fail "no window '$1'"; return; }
  for _ in $(seq 5); do
    xdotool windowactivate --sync "$id" key --clearmodifiers alt+F4 2>/dev/null || true
    for _ in $(seq 20); do
      window_gone "$1" && return
      sleep 0.1
    done
  done
  fail "window '$1' still open"
}

# The page window opens minimised and is restored once its page is complete.
wait_for_page() {
  local id
  id=$(find_window "Tavrel Image")
  for _ in $(seq 100); do
    [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable' && return
    sleep 0.1
  done
  fail "the page window was not restored"
}

run_and_close_windows() {
  rm -f "$work/commands"
  mkfifo "$work/commands"
  timeout 60 "$here/wine/run" "$build/bin/tavrelc.exe" -dStandinTrace -dStandinCommands \
    "Z:$build/samples/test_card.ppm" <"$work/commands" >"$work/out" 2>"$work/err" &
  local program=$!
  exec 3>"$work/commands"
  wait_for_page
  close_by_user "Tavrel Graphical Trace"
  close_by_user "Tavrel Image"
  echo quit >&3
  exec 3>&-
  local status=0
  wait "$program" || status=$?
  [ "$status" = 0 ] || fail "status $status: $(cat "$work/err")"
  wineserver -w
}

# The value as the prefix's user registry file holds it.
stored() { sed -n "/^\[Software\\\\\\\\Morvane\]/,/^\[/s/^\"$1\"=\"\(.*\)\"\$/\1/p" "$WINEPREFIX/user.reg"; }

four_numbers='^-?[0-9]+ -?[0-9]+ [0-9]+ [0-9]+$'

echo "first run: with no placement stored, closing the windows stores both kinds"
run_and_close_windows
[[ "$(stored Image)" =~ $four_numbers ]] || fail "Image after the first run: '$(stored Image)'"
[[ "$(stored Tracer)" =~ $four_numbers ]] || fail "Tracer after the first run: '$(stored Tracer)'"

echo "second run: the windows open at the placements in the registry files"
wine reg add "$key" /v Image /d "55 66 432 321" /f >/dev/null
wine reg add "$key" /v Tracer /d "33 44 321 234" /f >/dev/null
wineserver -w
run_and_close_windows
[ "$(stored Image)" = "55 66 432 321" ] || fail "Image after the second run: '$(stored Image)'"
[ "$(stored Tracer)" = "33 44 321 234" ] || fail "Tracer after the second run: '$(stored Tracer)'"

[ "$failures" = 0 ] && echo "window placement: all passed"
exit "$failures"
