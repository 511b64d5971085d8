#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a test program on a private X server of its own, with one screen of the given size; the
# program starts whatever window manager it needs itself. Usage: window_manager.sh WxH PROGRAM
set -uo pipefail
screen=$1
shift

scratch=$(mktemp -d)
cleanup() {
    [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb takes the first free display itself and writes its number to the given descriptor.
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
if ! read -r -t 30 number <"$scratch/display"; then
    cat "$scratch/xvfb.log" >&2
    echo "window_manager: no X server could be started" >&2
    exit 1
fi

DISPLAY=:$number QT_QPA_PLATFORM=xcb "$@"
