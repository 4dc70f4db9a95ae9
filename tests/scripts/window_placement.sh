#!/usr/bin/env bash
# Runs tavrelc.exe over a page with a trace device, reading commands so that
# its windows stay open, and closes both windows as a user does (Alt+F4);
# then quits it and flushes the Wine server, which writes the registry to
# the prefix's files. The first run starts with no placement stored; the second
# starts from placements planted in the files and must store them unchanged,
# which it does only if its windows opened there. Then the page window's zoom:
# one run zooms in with Ctrl + wheel, the next opens at that zoom, and one
# started from garbage in the value opens at actual size and stores that.
# The first failure ends the test: each run starts from what the run before
# it stored, and a run whose windows went wrong would wait for them in vain.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")/.." && pwd)
state=$build/wine
key='HKCU\Software\Morvane'
work=$(mktemp -d)
program=""

"$here/wine/display" start "$state"
set -a
# shellcheck disable=SC1091
. "$state/env"
set +a
export WINEPREFIX=$state/prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="

fail() {
  echo "FAIL: $*"
  exit 1
}

# The key is the test's while it runs; what was there before comes back. A
# run that a failure left going is ended with the Wine server, and a Ctrl
# that a failure left held is let go.
had_key=0
if wine reg export "$key" "$work/saved.reg" /y >/dev/null 2>&1; then had_key=1; fi
restore() {
  exec 3>&- 2>/dev/null || true
  xdotool keyup ctrl 2>/dev/null || true
  wine reg delete "$key" /f >/dev/null 2>&1 || true
  if [ "$had_key" = 1 ]; then wine reg import "$work/saved.reg" >/dev/null 2>&1 || true; fi
  "$here/wine/display" flush "$state"
  [ -z "$program" ] || wait "$program" 2>/dev/null || true
  rm -rf "$work"
}
trap restore EXIT
wine reg delete "$key" /f >/dev/null 2>&1 || true
"$here/wine/display" flush "$state"

# Polls for a condition for at most half a minute by the clock: on a busy
# machine starting Wine and the window manager's answers can take many
# seconds, and so can each try, which runs X clients. A wait that succeeds
# ends at once.
wait_for() {
  local deadline=$((SECONDS + 30))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# The X window id of the window with exactly this title, if there is one;
# xdotool takes a regular expression, so the title's parentheses are escaped.
window_id() {
  local title
  title=$(printf '%s' "$1" | sed 's/[][().*+?^$|\\]/\\&/g')
  xdotool search --name "^$title\$" 2>/dev/null | head -1
}
window_present() { [ -n "$(window_id "$1")" ]; }
window_gone() { ! window_present "$1"; }
# The window manager's active window and the X focus: the first alone may
# still name a window of an earlier run, as X window ids come again.
is_active() {
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] &&
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}
# Asks the window manager to activate the window unless it is active: a
# request made while the window manager still handles the window's mapping
# may come to nothing, so each try asks again.
activated() {
  is_active "$1" && return 0
  xdotool windowactivate "$1" 2>/dev/null || true
  return 1
}
# Left, top, width and height of an X window on the screen; nothing once
# the window is gone.
screen_rectangle() {
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ {x = $NF}
    /Absolute upper-left Y/ {y = $NF} /Width:/ {w = $NF} /Height:/ {h = $NF}
    END {if (h != "") print x, y, w, h}'
}
# The window manager's frame around an X window, which is what X names as
# the window under the pointer.
frame_of() {
  local parent
  parent=$(xwininfo -id "$1" -tree 2>/dev/null | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  [ -z "$parent" ] || printf '%d\n' "$parent"
}
is_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }

# The page window opens minimised; the page call restores and raises it,
# which the window manager carries out some time later. Until it has, a
# window the test activates may lose the focus to the page window again, and
# Alt+F4 would close the wrong window. The window's title shows its zoom.
wait_for_page() {
  local id
  wait_for window_present "$1" || fail "no window '$1'"
  id=$(window_id "$1")
  wait_for is_viewable "$id" || fail "the page window was not restored"
  wait_for is_active "$id" || fail "the page window was not raised to the front"
}

# True once the window's rectangle has stayed the same for half a second:
# openbox animates a restore, moving the window up from the bottom of the
# screen in steps some tens of milliseconds apart, which a busy machine may
# space further.
rest_rectangle="" rest_since=0
at_rest() {
  local rectangle now=${EPOCHREALTIME//[!0-9]/}
  rectangle=$(screen_rectangle "$1")
  if [ "$rectangle" != "$rest_rectangle" ]; then
    rest_rectangle=$rectangle rest_since=$now
    return 1
  fi
  [ -n "$rectangle" ] && [ $((now - rest_since)) -ge 500000 ]
}

# Moves the pointer 60 pixels in from the page window's lower right corner,
# clear of its scroll bars and of the trace window, and is true once the X
# server has it over the page window. The placements overlap, and the wheel
# goes to the window under the cursor, which is the trace window wherever
# that is stacked above; each try waits for the page window to be at rest
# and measures it again. `pointer_miss` says why the last try failed.
pointer_over_page() {
  local page=$1 trace=$2 left top width height x y under
  at_rest "$page" || {
    pointer_miss="the page window did not come to rest, last at '$rest_rectangle'"
    return 1
  }
  read -r left top width height <<<"$rest_rectangle"
  x=$((left + width - 60)) y=$((top + height - 60))
  pointer_miss="the trace window is gone"
  read -r left top width height < <(screen_rectangle "$trace") || return 1
  pointer_miss="the trace window covers the point to zoom at, $x $y"
  [ "$x" -ge $((left + width)) ] || [ "$y" -ge $((top + height)) ] || return 1
  xdotool mousemove "$x" "$y" 2>/dev/null || true
  under=$(xdotool getmouselocation --shell 2>/dev/null | sed -n 's/^WINDOW=//p')
  pointer_miss="the pointer at $x $y is over window '$under', not the page window's frame"
  [ -n "$under" ] && [ "$under" = "$(frame_of "$page")" ]
}

# One notch of Ctrl + wheel away from the user over the page window zooms in
# one step, from actual size to 3/2. The notch goes only where the program
# has the keyboard, which is where Wine learns that Ctrl is held, and Ctrl is
# held until the title has changed, so the program reads the notch with it
# however late it takes the notch off its queue. A wrong step shows in the
# title as soon as the program has zoomed.
zoom_in_by_wheel() {
  local id trace
  id=$(window_id "Tavrel Image")
  trace=$(window_id "Tavrel Graphical Trace")
  [ -n "$id" ] && [ -n "$trace" ] || fail "no windows to zoom in"
  wait_for pointer_over_page "$id" "$trace" || fail "$pointer_miss"
  wait_for is_active "$id" || fail "the page window lost the focus"
  xdotool keydown ctrl click 4
  wait_for window_gone "Tavrel Image" || fail "Ctrl + wheel did not zoom"
  xdotool keyup ctrl
  window_present "Tavrel Image (150%)" ||
    fail "Ctrl + wheel zoomed to '$(xdotool getwindowname "$id" 2>/dev/null)', not 150%"
}

# Activates the window and, once it has the focus, closes it with Alt+F4.
close_by_user() {
  local id
  wait_for window_present "$1" || fail "no window '$1'"
  id=$(window_id "$1")
  wait_for activated "$id" || fail "window '$1' did not get the focus"
  xdotool key --clearmodifiers alt+F4
  wait_for window_gone "$1" || fail "window '$1' still open"
}

program_ended() { ! kill -0 "$program" 2>/dev/null; }

# $1: the page window's title as it opens; $2: the page window's title when
# it is closed, after the command in $3 (if any) has run.
run_and_close_windows() {
  rm -f "$work/commands"
  mkfifo "$work/commands"
  timeout 120 "$here/wine/run" "$build/bin/tavrelc.exe" -dStandinTrace -dStandinCommands \
    "Z:$build/samples/test_card.ppm" <"$work/commands" >"$work/out" 2>"$work/err" &
  program=$!
  exec 3>"$work/commands"
  wait_for_page "${1:-Tavrel Image}"
  [ -z "${3:-}" ] || "$3"
  # The page window first: it is the one the program raised, so nothing of
  # the program's moves the focus away from the trace window after it.
  close_by_user "${2:-${1:-Tavrel Image}}"
  close_by_user "Tavrel Graphical Trace"
  echo quit >&3
  exec 3>&-
  wait_for program_ended || fail "the program did not end after quit"
  local status=0
  wait "$program" || status=$?
  program=""
  [ "$status" = 0 ] || fail "status $status: $(cat "$work/err")"
  "$here/wine/display" flush "$state"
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
"$here/wine/display" flush "$state"
run_and_close_windows
[ "$(stored Image)" = "55 66 432 321" ] || fail "Image after the second run: '$(stored Image)'"
[ "$(stored Tracer)" = "33 44 321 234" ] || fail "Tracer after the second run: '$(stored Tracer)'"

echo "third run: zooming in with Ctrl + wheel stores the zoom"
run_and_close_windows "Tavrel Image" "Tavrel Image (150%)" zoom_in_by_wheel
[ "$(stored ImageZoom)" = "3/2" ] || fail "ImageZoom after the third run: '$(stored ImageZoom)'"

echo "fourth run: the page window opens at the zoom the third run stored"
run_and_close_windows "Tavrel Image (150%)"
[ "$(stored ImageZoom)" = "3/2" ] || fail "ImageZoom after the fourth run: '$(stored ImageZoom)'"

echo "fifth run: garbage in the value is actual size"
wine reg add "$key" /v ImageZoom /d "1/5" /f >/dev/null
"$here/wine/display" flush "$state"
run_and_close_windows "Tavrel Image"
[ "$(stored ImageZoom)" = "actual" ] || fail "ImageZoom after the fifth run: '$(stored ImageZoom)'"

echo "window placement: all passed"
