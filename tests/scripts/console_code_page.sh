#!/usr/bin/env bash
# Runs the console entry test inside a terminal (tmux), where Wine gives the
# program a console, so that its code page checks run instead of skipping.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")/.." && pwd)
session=tavrel-codepage-$$
result=$(mktemp)
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -f "$result" "$result.status"' EXIT
tmux new-session -d -s "$session" -x 120 -y 30 \
  "'$here/wine/run' '$build/bin/win_console_entry.exe' >'$result' 2>&1; echo \$? >'$result.status'"
# With no file named, the stand-in reads commands from the console: typing
# quit there ends its run. Wine drops what is typed before the console is
# set up, so quit is typed again each second until the run ends.
for tick in $(seq 600); do
  [ -s "$result.status" ] && break
  [ $((tick % 10)) = 0 ] && tmux send-keys -t "$session" quit Enter
  sleep 0.1
done
cat "$result"
[ -s "$result.status" ] || { echo "the test did not finish within a minute"; exit 1; }
[ "$(cat "$result.status")" = 0 ] || exit 1
if grep -q 'SKIPPED' "$result"; then
  echo "the code page checks were skipped although a terminal was given"
  exit 1
fi
