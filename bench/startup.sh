#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up benchmark. Measures, for Frimp and for its floor (a main window that shows one line of
# text, titled, placed and shown the same way, built in the same tree), the whole process from
# launch until its window is mapped and its event loop has answered, and its peak resident
# memory, up to its end half a second later, so that work it leaves for once the window is up
# counts too. They run on a private X server, in turn, after one warm-up run each; the medians are
# compared against the targets: time within 1.15 times the floor, peak memory within the floor
# plus 3 MiB. Any window with text pays for its fonts, so that is the floor. For reference it
# also measures an empty main window, which pays for no fonts.
# Other builds of the program given as arguments (an older one, say) are measured in the same
# run, in turn with the rest, and each is held to the same targets.
# Usage: bench/startup.sh [-n RUNS] [FRIMP...]    (default 21 runs each, and the program built
#        into build-bench/)
# Needs: Xvfb (package xvfb) and the test tools' build requirements.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=21
if [[ ${1:-} == -n ]]; then
    runs=$2
    shift 2
fi
build=build-bench

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DFRIMP_BUILD_TESTS=ON -DFRIMP_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j2 --target frimp startup_floor startup_floor_text xwindowprobe >/dev/null

probe=$build/tests/ui/xwindowprobe
names=(text empty)
declare -A programs=([text]=$build/bench/startup_floor_text [empty]=$build/bench/startup_floor)
declare -A labels=([text]="floor: a line of text" [empty]="empty main window")
if (($# == 0)); then
    set -- "$build/ui/frimp"
fi
for ((i = 1; i <= $#; ++i)); do
    names+=("frimp$i")
    programs[frimp$i]=${!i}
    label=${!i}
    ((${#label} <= 40)) || label=...${label: -37}
    labels[frimp$i]=$label
    [[ -x ${!i} ]] || { echo "startup: no program at ${!i}" >&2; exit 2; }
done

# A private X server, and a scratch folder in $work.
source bench/private_x.sh

# Runs one program once and appends "shown_ms peak_kib" to its results.
measure() {
    local name=$1 report
    report=$("$probe" --timeout 30 --linger 500 -- "${programs[$name]}" 2>/dev/null) || {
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

count=${#names[@]}
for name in "${names[@]}"; do measure "$name"; : >"$work/$name"; done # warm-up
for ((i = 0; i < runs; ++i)); do
    for ((j = 0; j < count; ++j)); do measure "${names[(i + j) % count]}"; done
done

for name in "${names[@]}"; do
    printf '%s\t%s\t%s\t%s\n' "$name" "${labels[$name]}" "$(median 1 "$work/$name")" "$(median 2 "$work/$name")"
done | awk -F'\t' -v runs="$runs" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" '
    { name[NR] = $1; label[NR] = $2; ms[NR] = $3; kib[NR] = $4 }
    END {
        printf "Start-up, median of %d runs each (launch to window shown and loop idle; peak RSS); load %s\n", runs, load
        for (i = 1; i <= NR; ++i) {
            printf "  %-40s %7.1f ms  %6.1f MiB", label[i], ms[i], kib[i] / 1024
            if (name[i] == "empty")
                printf "   (reference)"
            printf "\n"
        }
        failed = 0
        for (i = 3; i <= NR; ++i) {
            ratio = ms[i] / ms[1]
            extra = (kib[i] - kib[1]) / 1024
            ok = ratio <= 1.15 && extra <= 3
            failed += !ok
            if (NR > 3)
                printf "  %s\n", label[i]
            printf "    time    %.2f x floor   (target <= 1.15)   %s\n", ratio, ratio <= 1.15 ? "met" : "NOT MET"
            printf "    memory  %+.1f MiB      (target <= +3 MiB)  %s\n", extra, extra <= 3 ? "met" : "NOT MET"
            printf "    for reference: %.2f x the empty window, %+.1f MiB\n", ms[i] / ms[2], (kib[i] - kib[2]) / 1024
        }
        exit failed > 0
    }'
