#!/usr/bin/env bash
# Builds the program and runs it with the stand-in interpreter library on a
# sample argument list, printing what the library received.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target tavrelc
log=$(mktemp)
trap 'rm -f "$log"; tests/wine/display stop build/windows/wine' EXIT
TVRL_CALL_LOG=$log tests/wine/run build/windows/bin/tavrelc.exe -dNOPAUSE 'sample*.ps' "caf$(printf '\xc3\xa9')"
echo "The interpreter library received:"
cat "$log"
