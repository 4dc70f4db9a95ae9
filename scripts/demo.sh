#!/usr/bin/env bash
# Builds the program and shows the stand-in's test card with it.
# On the user's display (DISPLAY set), the program runs in this terminal:
# its windows show the page, and typing quit ends it. Without a display, it
# runs on a private virtual screen; the script saves a screenshot of that
# screen once the page is rendered, prints its path, and ends the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target tavrelc samples
card="Z:$PWD/build/windows/samples/test_card.ppm"

if [ -n "${DISPLAY:-}" ]; then
  echo "Showing the test card. Type quit (and Enter) here to end the program;"
  echo "(path) run shows another page, e.g. ($(dirname "$card")/large_page.ppm) run"
  exec tests/wine/run build/windows/bin/tavrelc.exe -dStandinCommands "$card"
fi

work=$(mktemp -d)
screenshot=$PWD/build/windows/demo.png
trap 'exec 7>&- 2>/dev/null || true; rm -rf "$work"; tests/wine/display stop build/windows/wine' EXIT
mkfifo "$work/input"
TVRL_CALL_LOG=$work/log tests/wine/run build/windows/bin/tavrelc.exe -dStandinCommands "$card" \
  <"$work/input" &
program=$!
exec 7>"$work/input"
for _ in $(seq 300); do
  grep -qx 'display page' "$work/log" 2>/dev/null && break
  sleep 0.1
done
# The window repaints at once on the page call; give it a moment to be drawn.
sleep 1
set -a
. build/windows/wine/env
set +a
xwd -root -silent | /usr/bin/convert xwd:- "$screenshot"
echo quit >&7
exec 7>&-
wait "$program" || true
echo "The display calls the stand-in made:"
grep '^display' "$work/log" | uniq -c
echo "Screenshot of the virtual screen: $screenshot"
