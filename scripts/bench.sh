#!/usr/bin/env bash
# Builds and runs the benchmarks and prints their ratios and whether each
# goal is met: row conversion, the Fit Page reduction and a page's ink
# coverage on the host (Google Benchmark, medians of repetitions), then under Wine painting pages, whole, with the ink-limit
# highlight, scrolled and zoomed, the program's launch to its first page and its window's answers
# while a page arrives one row per band, and the kept pages' copy, paints and
# private bytes. The machine's load comes
# first, as every figure moves with it. BENCH_REPETITIONS sets the repetitions (at least 3); BENCH_NATIVE_ONLY=1
# runs the host's benchmarks alone.
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${BENCH_REPETITIONS:-5}
[ "$repetitions" -ge 3 ] || repetitions=3
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
if [ "${BENCH_NATIVE_ONLY:-0}" = 0 ]; then
  cmake --preset windows >/dev/null
  cmake --build --preset windows --target win_paint_bench win_kept_bench >/dev/null
fi

echo "load: $(uptime)"
conversions=$(mktemp)
reductions=$(mktemp)
coverages=$(mktemp)
trap 'rm -f "$conversions" "$reductions" "$coverages"' EXIT
for bench in convert_bench:"$conversions" scale_bench:"$reductions" coverage_bench:"$coverages"; do
  "build/bench/bin/${bench%%:*}" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true --benchmark_out="${bench#*:}" \
    --benchmark_out_format=json >/dev/null
done

python3 - "$conversions" "$reductions" "$repetitions" "$coverages" <<'EOT'
import json, sys

def medians_of(path):
    medians = {}
    for run in json.load(open(path))["benchmarks"]:
        if run.get("aggregate_name") == "median":
            medians[run["run_name"]] = run["real_time"]
    return medians

repetitions = sys.argv[3]
medians = medians_of(sys.argv[1])

# Goals, as multiples of copying the bytes of a converted row, by
# destination: reordering bytes, expanding 16-bit pixels, CMYK, separations.
# The index formats have none.
GOALS = {
    "bgr24": {"reorder": 4, "expand": 5, "cmyk": 10, "separations": 30},
    "bgrx32": {"reorder": 2, "expand": 3, "cmyk": 5, "separations": 20},
}
COPY_BYTES = {"bgr24": 5760, "bgrx32": 7680}

def kind_of(source):
    if source.startswith(("rgb16", "xrgb16")):
        return "expand"
    if source.startswith("cmyk"):
        return "cmyk"
    if source.startswith("separations"):
        return "separations"
    if source.startswith("index"):
        return None
    return "reorder"

print(f"row conversion, 1920 pixels, medians of {repetitions} repetitions")
for destination in ("bgr24", "bgrx32"):
    copy = medians[f"memcpy/{COPY_BYTES[destination]}"]
    print()
    print(f"to {destination}: memcpy of {COPY_BYTES[destination]:,} bytes: {copy:.0f} ns")
    print(f"{'source':24} {'level':6} {'ns':>8} {'x memcpy':>9} {'goal':>5}         {'pixman ns':>9} {'speed-up':>8}")
    sources = []
    for name in medians:
        parts = name.split("/")
        if parts[0] == destination and parts[1] not in sources:
            sources.append(parts[1])
    for source in sources:
        levels = [name for name in medians if name.startswith(f"{destination}/{source}/")]
        for name in levels:
            time = medians[name]
            ratio = time / copy
            line = f"{source:24} {name.split('/')[2]:6} {time:8.0f} {ratio:8.1f}x"
            # Goals are for the level the program uses: the best.
            if name == levels[-1]:
                kind = kind_of(source)
                if kind:
                    goal = GOALS[destination][kind]
                    line += f" {goal:4}x {'met' if ratio <= goal else 'MISSED':6}"
                else:
                    line += f" {'-':>5} {'':6}"
                pixman = medians.get(f"pixman/{destination}/{source}")
                if pixman:
                    speed_up = pixman / time
                    line += f"  {pixman:9.0f} {speed_up:7.1f}x"
                    # Twice pixman's speed is a goal for the 24-bit rows.
                    if destination == "bgr24":
                        line += f" {'met' if speed_up >= 2 else 'MISSED'}"
            print(line)

# The Fit Page reduction against memcpy of the page and a pure read of it.
reductions = medians_of(sys.argv[2])
copy = reductions["memcpy_page"]
print()
print(f"reducing a 5100 x 6600 24-bit page read in place, medians of {repetitions} repetitions")
print(f"{'work':18} {'level':6} {'ms':>7} {'x memcpy':>9}")
for name, time in reductions.items():
    work, _, level = name.partition("/")
    print(f"{work:18} {level:6} {time:7.2f} {time / copy:8.2f}x")

# A page's ink coverage against memcpy of its bytes; the goals are for the
# best level split over the pool's threads.
coverages = medians_of(sys.argv[4])
COVERAGE_GOALS = {"cmyk32": 1.5, "cmyk4": 1, "separations64_4_spots": 3}
print()
print(f"ink coverage of a 5100 x 6600 page, medians of {repetitions} repetitions")
print(f"{'page':22} {'level':14} {'ms':>7} {'x memcpy':>9} {'goal':>5}")
for page, goal in COVERAGE_GOALS.items():
    copy = coverages[f"memcpy/{page}"]
    print(f"{page:22} {'memcpy':14} {copy:7.2f}")
    for name, time in coverages.items():
        if not name.startswith(f"cover/{page}/"):
            continue
        level = name.split("/", 2)[2].replace("/real_time", "")
        line = f"{page:22} {level:14} {time:7.2f} {time / copy:8.2f}x"
        if level.endswith("/threads"):
            line += f" {goal:4}x {'met' if time / copy <= goal else 'MISSED'}"
        print(line)
EOT

[ "${BENCH_NATIVE_ONLY:-0}" = 0 ] || exit 0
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
tests/wine/run build/windows/bin/win_kept_bench.exe "$repetitions"
# Ends the Wine environment only when this script started it.
[ "$running" = 1 ] || tests/wine/display stop "$state"
