#!/usr/bin/env bash
# Runs the console entry test inside a terminal, where Wine gives the program
# a console, so that its code page checks run instead of skipping.
set -euo pipefail
"$(dirname "$0")/../wine/in_terminal" "$1/bin/win_console_entry.exe"
