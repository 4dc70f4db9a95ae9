#!/usr/bin/env bash
# Runs the console input tests inside a terminal, where Wine gives them a
# console whose input buffer they can check and a stand-in can read.
set -euo pipefail
"$(dirname "$0")/../wine/in_terminal" "$1/bin/win_input.exe"
"$(dirname "$0")/../wine/in_terminal" "$1/bin/win_console_session.exe"
