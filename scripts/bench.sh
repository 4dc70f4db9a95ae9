#!/usr/bin/env bash
# Builds and runs the benchmarks and prints their ratios: row conversion on
# the host (Google Benchmark, medians of repetitions), then painting whole
# pages under Wine. BENCH_REPETITIONS sets the repetitions (at least 3).
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${BENCH_REPETITIONS:-5}
[ "$repetitions" -ge 3 ] || repetitions=3
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
cmake --preset windows >/dev/null
cmake --build --preset windows --target win_paint_bench >/dev/null

results=$(mktemp)
trap 'rm -f "$results"' EXIT
build/bench/bin/convert_bench --benchmark_repetitions="$repetitions" \
  --benchmark_report_aggregates_only=true --benchmark_out="$results" \
  --benchmark_out_format=json >/dev/null

python3 - "$results" "$repetitions" <<'EOT'
import json, sys

medians = {}
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    if run.get("aggregate_name") == "median":
        medians[run["run_name"]] = run["real_time"]

# Goals, as multiples of copying the 5,760 bytes of a converted row.
def goal_of(converter):
    if converter.startswith("rgb8"):
        return 4
    if converter.startswith("rgb5"):
        return 5
    if converter.startswith("cmyk"):
        return 10
    return 30

copy = medians["memcpy/5760"]
print(f"row conversion, 1920 pixels, medians of {sys.argv[2]} repetitions; memcpy of 5,760 bytes: {copy:.0f} ns")
print(f"{'converter':30} {'level':6} {'ns':>8} {'x memcpy':>9} {'goal':>5}  {'pixman ns':>9} {'speed-up':>8}")
converters = []
for name in medians:
    if name.startswith("convert/"):
        converter, level = name.split("/")[1:]
        if converter not in converters:
            converters.append(converter)
for converter in converters:
    levels = [name for name in medians if name.startswith(f"convert/{converter}/")]
    for name in levels:
        level = name.split("/")[2]
        time = medians[name]
        used = name == levels[-1]
        ratio = time / copy
        line = f"{converter:30} {level:6} {time:8.0f} {ratio:8.1f}x"
        if used:
            goal = goal_of(converter)
            line += f" {goal:4}x {'met' if ratio <= goal else 'MISSED':6}"
            pixman = medians.get(f"pixman/{converter}")
            if pixman:
                speed_up = pixman / time
                line += f" {pixman:9.0f} {speed_up:7.1f}x {'met' if speed_up >= 2 else 'MISSED'}"
        print(line)
EOT

echo
state=build/windows/wine
running=0
if [ -f "$state/env" ]; then
  # shellcheck disable=SC1091
  . "$state/env"
  if [ "${TAVREL_OWN_DISPLAY:-0}" = 0 ] || kill -0 "${TAVREL_XVFB_PID:-}" 2>/dev/null; then
    running=1
  fi
fi
tests/wine/run build/windows/bin/win_paint_bench.exe "$repetitions"
# Ends the Wine environment only when this script started it.
[ "$running" = 1 ] || tests/wine/display stop "$state"
