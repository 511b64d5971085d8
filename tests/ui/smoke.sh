#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the real program on a private X server, waits for its main window and a responsive
# event loop, closes the window as a window manager would and expects exit code 0.
# Usage: smoke.sh XWINDOWPROBE FRIMP
set -uo pipefail

probe=$1
program=$2

report=$(xvfb-run -a -s "-screen 0 1280x1024x24" "$probe" --timeout 20 -- "$program")
status=$?
printf '%s\n' "$report"

if ((status != 0)); then
    echo "smoke: the window did not come up, answer or close in time (probe status $status)" >&2
    exit 1
fi
if ! grep -qxF 'title=Frimp v1.0' <<<"$report"; then
    echo "smoke: the main window is not titled \"Frimp v1.0\"" >&2
    exit 1
fi
if ! grep -qxF 'exit=0' <<<"$report"; then
    echo "smoke: closing the main window did not end the program with exit code 0" >&2
    exit 1
fi
