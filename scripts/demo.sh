#!/usr/bin/env bash
# Builds the program, shows the stand-in's test card with it in a real window
# and saves a screenshot once the page is rendered, printing its path.
# On the user's display (DISPLAY set), the program runs in this terminal and
# the screenshot shows its window; typing quit ends it. Without a display, it
# runs on a private virtual screen, whose screenshot is saved before the
# script ends the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target tavrelc samples
card="Z:$PWD/build/windows/samples/test_card.ppm"
screenshot=$PWD/build/windows/demo.png
work=$(mktemp -d)
rm -f "$screenshot"

# Waits until the stand-in has completed the page and the window has had a
# moment to paint it.
wait_for_page() {
  for _ in $(seq 300); do
    grep -qx 'display page' "$work/log" 2>/dev/null && break
    sleep 0.1
  done
  sleep 1
}

# Saves the X window named by the xwd options "$@" as the screenshot.
save_screenshot() {
  xwd "$@" -silent | /usr/bin/convert xwd:- "$screenshot"
  echo "Screenshot of the test card: $screenshot"
}

if [ -n "${DISPLAY:-}" ]; then
  trap 'rm -rf "$work"' EXIT
  echo "Showing the test card. Type quit (and Enter) here to end the program;"
  echo "(path) run shows another page, e.g. ($(dirname "$card")/large_page.ppm) run"
  (
    # The window is mapped once the page call has restored it.
    window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tavrel Image$' | head -n 1)
    wait_for_page
    [ -n "$window" ] && save_screenshot -id "$window" -frame
  ) &
  TVRL_CALL_LOG=$work/log tests/wine/run build/windows/bin/tavrelc.exe -dStandinCommands "$card"
  wait
  exit 0
fi

trap 'exec 7>&- 2>/dev/null || true; rm -rf "$work"; tests/wine/display stop build/windows/wine' EXIT
mkfifo "$work/input"
TVRL_CALL_LOG=$work/log tests/wine/run build/windows/bin/tavrelc.exe -dStandinCommands "$card" \
  <"$work/input" &
program=$!
exec 7>"$work/input"
wait_for_page
set -a
. build/windows/wine/env
set +a
save_screenshot -root
echo quit >&7
exec 7>&-
wait "$program" || true
echo "The display calls the stand-in made:"
grep '^display' "$work/log" | uniq -c
