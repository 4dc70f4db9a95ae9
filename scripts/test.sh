#!/usr/bin/env bash
# Builds everything and runs every test: the platform-free code natively under
# sanitizers, then the Windows program and its tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
for preset in native windows; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
status=0
ctest --preset native -j "$jobs" || status=1
ctest --preset windows -j "$jobs" || status=1
exit $status
