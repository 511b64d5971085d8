#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the real program under a window manager (openbox) on a private X server, once with Qt's
# own -geometry and -qwindowgeometry, whole or in part, and once without: what the command line
# gives is kept, and the rest is where the window is designed to open, frame included.
# Usage: geometry.sh FRIMP
set -uo pipefail
program=$1
test_name=geometry
source "$(dirname "$0")/session.sh"

start_x_server
start openbox openbox --config-file /dev/null
wait_for 20 eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
    fail "openbox did not start"

failures=0
# arguments | the frame's left,top | the window's own width x height ("-": the frame's 486x419)
cases=(
    "|267,158|-"
    "-geometry 300x250+40+60|40,60|300x250"
    "-qwindowgeometry 300x250+40+60|40,60|300x250"
    "-geometry +40+60|40,60|-"
    "-geometry 300x250|267,158|300x250"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r arguments corner size <<<"$entry"
    # shellcheck disable=SC2086 # the arguments are a list of words
    "$program" $arguments >"$scratch/frimp.log" 2>&1 &
    pid=$!
    seen=""
    # Framed, then placed: the last of a second's readings.
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name '^Frimp v1\.0$' 2>/dev/null | head -n1)
        extents=$([[ -n $id ]] && xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p')
        if [[ -n $extents ]]; then
            IFS=', ' read -r left right top bottom <<<"$extents"
            eval "$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print "x=" $4}
                /Absolute upper-left Y/ {print "y=" $4} /Width/ {print "w=" $2} /Height/ {print "h=" $2}')"
            now="$((x - left)),$((y - top)) $w"x"$h outer $((w + left + right))x$((h + top + bottom))"
            [[ $now == "$seen" ]] && break
            seen=$now
        fi
        sleep 0.2
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    expected_size=$size
    [[ $size == - ]] && expected_size='* outer 486x419'
    # shellcheck disable=SC2053 # the expected size is a pattern
    if [[ $seen != "$corner "* || $seen != *" "$expected_size* ]]; then
        echo "FAIL: frimp $arguments: frame at ${seen:-nothing seen}, expected $corner, $size"
        failures=$((failures + 1))
    fi
done

((failures == 0)) || exit 1
echo "geometry: Qt's own options kept, the designed place where they say nothing"
