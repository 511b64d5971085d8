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
# With --windows, the same for the Windows build, under wine: frimp.exe as "cmake --install" lays
# it out, with Qt's and MinGW's DLLs beside it, and the floors, built for Windows the same way,
# copied beside it; each run is "wine PROGRAM.exe", watched from X like the Linux program (wine
# gives its windows the process's id and answers pings from the program's event loop), and its
# memory is the wine process's: the program with wine's own libraries, which the floors load too.
# A run takes some 3 s there: with no window manager to take the closed window off the screen,
# wine waits 2 s for one at the program's end (after what is measured).
# Usage: bench/startup.sh [-n RUNS] [FRIMP...]
#        bench/startup.sh --windows [-n RUNS] [FRIMP.exe...]
#   (default 21 runs each, and the program built into build-bench/, or for Windows built into
#   build-windows-bench/ and installed into a scratch folder; another FRIMP.exe is run where it
#   is, so it has to be in a folder of its own as installed, an unpacked frimp-VERSION-win64.zip
#   say)
# Needs: Xvfb (package xvfb) and the test tools' build requirements; for --windows, what
# "scripts/deps windows" installs, and Qt for Windows, which scripts/qt-windows builds once.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=21
windows=false
while (($# > 0)); do
    case $1 in
        --windows) windows=true; shift ;;
        -n) runs=$2; shift 2 ;;
        *) break ;;
    esac
done
build=build-bench
windows_build=build-windows-bench

# The probe is a Linux program in either case: it watches the windows on the X server.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DFRIMP_BUILD_TESTS=ON -DFRIMP_BUILD_BENCHMARKS=ON >/dev/null
if $windows; then
    for tool in wine wineserver wineboot; do
        command -v "$tool" >/dev/null || { echo "startup: no $tool: run scripts/deps windows" >&2; exit 2; }
    done
    cmake --build "$build" -j2 --target xwindowprobe >/dev/null
    qt=$(scripts/qt-windows)
    # A build folder made with another build of Qt for Windows starts afresh: CMake takes the
    # toolchain file only when a folder is first configured.
    grep -qs "^Qt6_DIR:PATH=$qt/" "$windows_build/CMakeCache.txt" || rm -rf "$windows_build"
    cmake -S . -B "$windows_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
          -DCMAKE_BUILD_TYPE=Release -DFRIMP_BUILD_TESTS=OFF -DFRIMP_BUILD_BENCHMARKS=ON >/dev/null
    # All of it: the install takes the manual page and the rest along with the program.
    cmake --build "$windows_build" -j2 >/dev/null
else
    cmake --build "$build" -j2 --target frimp startup_floor startup_floor_text xwindowprobe >/dev/null
fi

probe=$build/tests/ui/xwindowprobe
names=(text empty)
declare -A programs labels=([text]="floor: a line of text" [empty]="empty main window")
if ! $windows; then
    programs=([text]=$build/bench/startup_floor_text [empty]=$build/bench/startup_floor)
    (($# > 0)) || set -- "$build/ui/frimp"
fi
for ((i = 1; i <= $#; ++i)); do
    names+=("frimp$i")
    programs[frimp$i]=${!i}
    label=${!i}
    ((${#label} <= 40)) || label=...${label: -37}
    labels[frimp$i]=$label
    if $windows; then
        [[ -f ${!i} && ${!i} == *.exe ]] || { echo "startup: no Windows program at ${!i}" >&2; exit 2; }
    else
        [[ -x ${!i} ]] || { echo "startup: no program at ${!i}" >&2; exit 2; }
    fi
done

# A private X server, and a scratch folder in $work.
source bench/private_x.sh

if $windows; then
    # The program as installed, stripped as its packages are; the floors beside it, stripped the
    # same way, find the same DLLs and plugins there.
    folder=$work/Frimp
    cmake --install "$windows_build" --prefix "$folder" --strip >/dev/null
    strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$windows_build/CMakeCache.txt")
    for floor in startup_floor startup_floor_text; do
        cp "$windows_build/bench/$floor.exe" "$folder/"
        "$strip" "$folder/$floor.exe"
    done
    programs[text]=$folder/startup_floor_text.exe
    programs[empty]=$folder/startup_floor.exe
    if (($# == 0)); then
        names+=(frimp1)
        programs[frimp1]=$folder/frimp.exe
        labels[frimp1]="frimp.exe ($windows_build)"
    fi

    # A wine prefix of its own, and wine's server's socket folder (it is under TMPDIR), both in
    # $work, gone with it; wine's desktop on the private X server, which it takes at its first
    # start. Wine's debugging output off, and without .NET, the HTML engine and the desktop menu
    # entries, which nothing here uses (the last would be written to the user's home). Qt's
    # variables reach a program under wine only named WINEQT_...: QT_QPA_PLATFORM stays behind,
    # and the windows platform is the one the programs take.
    export WINEPREFIX=$work/wine TMPDIR=$work/tmp WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    mkdir "$WINEPREFIX" "$TMPDIR"
    keeper=""
    stop_wine() {
        [[ -z $keeper ]] || kill "$keeper" 2>/dev/null || true
        timeout 10 wineserver -k </dev/null >/dev/null 2>&1 || true
        timeout 10 wineserver -w </dev/null >/dev/null 2>&1 || true
    }
    trap 'stop_wine; stop_private_x' EXIT
    # A wine server kept running between the runs: none of them pays for wine's own start.
    timeout 10 wineserver -p </dev/null >/dev/null 2>&1
    timeout 60 wineboot --init </dev/null >/dev/null 2>&1 || {
        echo "startup: wine could not make its prefix" >&2
        exit 1
    }
    # And wine's desktop (explorer.exe), which wine ends soon after the last program has gone,
    # held by a program without windows that waits for a key from a pipe no one writes to.
    mkfifo "$work/keeper"
    exec 4<>"$work/keeper"
    wine cmd.exe /c pause <"$work/keeper" >/dev/null 2>&1 4>&- &
    keeper=$!
fi

# Runs one program once and appends "shown_ms peak_kib" to its results. The warm-up runs are given
# longer: under wine, the first one starts wine's desktop.
measure() {
    local name=$1 seconds=$2 report
    local command=("${programs[$name]}")
    ! $windows || command=(wine "${programs[$name]}")
    report=$("$probe" --timeout "$seconds" --linger 500 -- "${command[@]}" 2>/dev/null </dev/null 4>&-) || {
        echo "startup: $name did not start, answer or close: $report" >&2
        # What wine says of a program that ended before its window showed: a DLL not found, say.
        if $windows && grep -q '^ended_before=window' <<<"$report"; then
            WINEDEBUG=err+all timeout 30 "${command[@]}" </dev/null 2>&1 >/dev/null 4>&- | grep ':err:' >&2 || true
        fi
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
for name in "${names[@]}"; do measure "$name" 60; : >"$work/$name"; done # warm-up
for ((i = 0; i < runs; ++i)); do
    for ((j = 0; j < count; ++j)); do measure "${names[(i + j) % count]}" 30; done
done
if $windows && ! kill -0 "$keeper" 2>/dev/null; then
    echo "startup: the program holding wine's desktop ended during the runs: some may have paid for starting it anew" >&2
fi

what=Start-up
! $windows || what="Start-up of the Windows build under $(timeout 10 wine --version 2>/dev/null)"
for name in "${names[@]}"; do
    printf '%s\t%s\t%s\t%s\n' "$name" "${labels[$name]}" "$(median 1 "$work/$name")" "$(median 2 "$work/$name")"
done | awk -F'\t' -v runs="$runs" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" -v what="$what" '
    { name[NR] = $1; label[NR] = $2; ms[NR] = $3; kib[NR] = $4 }
    END {
        printf "%s, median of %d runs each (launch to window shown and loop idle; peak RSS); load %s\n", what, runs, load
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
