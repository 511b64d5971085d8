#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Latency benchmark. Works the real program from the keyboard on a private X server, keys sent
# through XTEST and windows seen as X map events (bench/latencyprobe.cpp says how), and times
# what the user waits for:
#   "Create..." to the save dialog shown, the first time after start and each later time;
#   Enter in the save dialog to the letter closed on disk (inotify);
#   "About..." to the about box shown.
# Each round starts the program afresh and presses "Create..." 1 + 3 times and "About..." 3
# times. Each median is held to the target: under two frames at 60 Hz (33 ms). The save dialog is
# Qt's widget dialog, as on any bare X server: no platform theme offers one of its own.
# Other builds of the program given as arguments (an older one, say) are measured in the same
# run, round by round in turn, and each is held to the same targets.
# Usage: bench/latency.sh [-n ROUNDS] [FRIMP...]    (default 15 rounds, and the program built
#        into build-bench/)
# Needs: Xvfb (package xvfb), libxtst-dev, and the test tools' build requirements.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=15
if [[ ${1:-} == -n ]]; then
    rounds=$2
    shift 2
fi
((rounds >= 1)) || { echo "latency: at least one round" >&2; exit 2; }
build=build-bench
later=3

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DFRIMP_BUILD_TESTS=ON -DFRIMP_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j2 --target frimp latencyprobe >/dev/null
probe=$PWD/$build/bench/latencyprobe

(($# > 0)) || set -- "$build/ui/frimp"
programs=()
for program in "$@"; do
    [[ -x $program ]] || { echo "latency: no program at $program" >&2; exit 2; }
    programs+=("$(realpath "$program")")
done
count=${#programs[@]}

# A private X server, and a scratch folder in $work.
source bench/private_x.sh
# No desktop's platform theme, named or picked for the desktop the script runs in.
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP DESKTOP_SESSION

# One round of one program, in a folder of its own that also serves as its home: it finds no
# settings and no files but the letter it writes.
measure() {
    local index=$1 folder report
    folder=$(mktemp -d "$work/round.XXXXXX")
    report=$(HOME=$folder XDG_CONFIG_HOME=$folder/.config \
             "$probe" --timeout 60 --later "$later" --folder "$folder" -- "${programs[index]}" 2>/dev/null) || {
        echo "latency: ${programs[index]}: $report" >&2
        exit 1
    }
    printf '%s\n' "$report" >>"$work/results.$index"
    rm -rf "$folder"
}

for ((i = 0; i < count; ++i)); do measure "$i"; : >"$work/results.$i"; done # warm-up
for ((r = 0; r < rounds; ++r)); do
    for ((j = 0; j < count; ++j)); do measure $(((r + j) % count)); done
done

# Qt trusts an icon theme's cache only while it is newer than the theme's folders; else it looks
# for each icon the dialog asks for in every folder of the theme, and the dialog opens late. An
# install can leave the cache behind (a package's icon put in after the cache was written).
icon_cache=/usr/share/icons/hicolor/icon-theme.cache
if [[ ! -f $icon_cache ]] ||
   [[ -n $(find /usr/share/icons/hicolor -mindepth 1 -type d -newer "$icon_cache" -print -quit) ]]; then
    printf 'note: %s is missing or older than its folders: Qt looks for icons\n' "$icon_cache"
    printf '      folder by folder (gtk-update-icon-cache -f /usr/share/icons/hicolor renews it)\n'
fi
printf 'Latency, medians of %d rounds (%d later presses each); load %s\n' \
    "$rounds" "$later" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '  %-44s %10s %10s %10s %10s\n' "" "Create 1st" "later" "Enter" "About"
failed=0
for ((i = 0; i < count; ++i)); do
    awk -F= -v label="${programs[i]}" '
        function median(name,   n, i, j, t, v) {
            n = 0
            for (i = 1; i <= total; ++i)
                if (key[i] == name) v[++n] = value[i]
            for (i = 2; i <= n; ++i)
                for (j = i; j > 1 && v[j - 1] > v[j]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
            return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        }
        { key[++total] = $1; value[total] = $2; if ($2 > worst) worst = $2 }
        END {
            first = median("create_first"); later = median("create_later")
            enter = median("enter"); about = median("about")
            if (length(label) > 44) label = "..." substr(label, length(label) - 40)
            printf "  %-44s %7.2f ms %7.2f ms %7.2f ms %7.2f ms\n", label, first, later, enter, about
            slowest = first
            if (later > slowest) slowest = later
            if (enter > slowest) slowest = enter
            if (about > slowest) slowest = about
            printf "    slowest median  %.2f ms (target < 33 ms)  %s\n", slowest, slowest < 33 ? "met" : "NOT MET"
            printf "    for reference: the slowest single wait %.2f ms\n", worst
            exit !(slowest < 33)
        }' "$work/results.$i" || failed=1
done
exit "$failed"
