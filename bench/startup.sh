#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up benchmark. Measures, for Frimp and for its floor (an empty main window shown the same
# way, built in the same tree), the whole process from launch until its window is mapped and
# its event loop has answered, and its peak resident memory. They run on a private X server,
# in turn, after one warm-up run each; the medians are compared against the targets: time
# within 1.25 times the floor, peak memory within the floor plus 8 MiB. For reference it also
# measures the floor showing one line of text: the part of start-up that goes to fonts, which
# any window with text pays and the empty floor does not.
# Usage: bench/startup.sh [RUNS]    (default 21 runs each; builds into build-bench/)
# Needs: Xvfb (package xvfb) and the test tools' build requirements.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-21}
build=build-bench

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DFRIMP_BUILD_TESTS=ON -DFRIMP_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j2 --target frimp startup_floor startup_floor_text xwindowprobe >/dev/null

probe=$build/tests/ui/xwindowprobe
declare -A programs=([frimp]=$build/ui/frimp [floor]=$build/bench/startup_floor
                      [text]=$build/bench/startup_floor_text)

# A private X server on a free display; Xvfb writes the number it took to the given descriptor.
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
read -r number <"$work/display"
export DISPLAY=:$number
export QT_QPA_PLATFORM=xcb

# Runs one program once and appends "shown_ms peak_kib" to its results.
measure() {
    local name=$1 report
    report=$("$probe" --timeout 30 -- "${programs[$name]}" 2>/dev/null) || {
        echo "startup: $name did not start, answer or close: $report" >&2
        exit 1
    }
    grep -qx 'exit=0' <<<"$report" || { echo "startup: $name: $report" >&2; exit 1; }
    awk -F= '$1 == "shown_ms" { t = $2 } $1 == "peak_kib" { m = $2 } END { print t, m }' \
        <<<"$report" >>"$work/$name"
}

median() { # column file
    cut -d' ' -f"$1" "$2" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

names=(floor text frimp)
for name in "${names[@]}"; do measure "$name"; : >"$work/$name"; done # warm-up
for ((i = 0; i < runs; ++i)); do
    for ((j = 0; j < 3; ++j)); do measure "${names[(i + j) % 3]}"; done
done

awk -v runs="$runs" \
    -v fms="$(median 1 "$work/floor")" -v fkib="$(median 2 "$work/floor")" \
    -v tms="$(median 1 "$work/text")" -v tkib="$(median 2 "$work/text")" \
    -v pms="$(median 1 "$work/frimp")" -v pkib="$(median 2 "$work/frimp")" 'BEGIN {
    ratio = pms / fms
    extra = (pkib - fkib) / 1024
    printf "Start-up, median of %d runs each (launch to window shown and loop idle; peak RSS)\n", runs
    printf "  floor (empty main window)      %7.1f ms  %6.1f MiB\n", fms, fkib / 1024
    printf "  floor with a line of text      %7.1f ms  %6.1f MiB   (reference)\n", tms, tkib / 1024
    printf "  frimp                          %7.1f ms  %6.1f MiB\n", pms, pkib / 1024
    printf "  time    %.2f x floor   (target <= 1.25)    %s\n", ratio, ratio <= 1.25 ? "met" : "NOT MET"
    printf "  memory  %+.1f MiB      (target <= +8 MiB)  %s\n", extra, extra <= 8 ? "met" : "NOT MET"
    printf "  for reference: %.2f x the floor with text, %+.1f MiB\n", pms / tms, (pkib - tkib) / 1024
    exit !(ratio <= 1.25 && extra <= 8)
}'
