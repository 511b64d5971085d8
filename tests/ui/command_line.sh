#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the real program once for each way it ends without a window: --help answered without a
# display (status 0), an answer that cannot be written (1), an option Qt does not take (2), the
# one line where no display is named at all (1); and, where one is named but cannot be had (an X
# display that nobody serves, named by DISPLAY or on the command line, a Wayland display that
# nobody serves, a platform Qt has no plugin for while a display works), Qt's own words and its
# abort. The command line's cases one by one are tst_startup's.
# Usage: command_line.sh FRIMP
set -uo pipefail
program=$1
test_name=command_line
source "$(dirname "$0")/session.sh"

failures=0
mismatch() { echo "FAIL: $*"; failures=$((failures + 1)); }

# An X server that works, for the platform that has no plugin.
start_x_server
working_display=$DISPLAY
# A display number nobody listens on.
for free in $(seq 400 499); do
    [[ -e /tmp/.X11-unix/X$free || -e /tmp/.X$free-lock ]] || break
done

# Runs the program with no display at all, plus the given NAME=VALUE words.
run() {
    timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "$@"
}

# case name | environment | arguments | exit status | standard output | standard error
# Standard output is compared by its first line only; standard error as a whole, as a pattern.
cases=(
    "help||--help|0|Usage: frimp [QT-OPTION]...|"
    "option Qt does not take|QT_QPA_PLATFORM=offscreen|-reverse --frob|2||frimp: unknown option '--frob'; try 'frimp --help'"
    "no display|||1||frimp: cannot open a display: start Frimp from a desktop session, or set DISPLAY or WAYLAND_DISPLAY"
    "X display nobody serves|DISPLAY=:$free||134||*could not connect to display :$free*"
    "X display nobody serves, named by Qt's option||-display :$free|134||*could not connect to display :$free*"
    "Wayland display nobody serves|WAYLAND_DISPLAY=wayland-$free||134||*Failed to create wl_display*"
    "no such platform, with a display|DISPLAY=$working_display|-platform xbc|134||*Could not find the Qt platform plugin \"xbc\"*"
)

for entry in "${cases[@]}"; do
    IFS='|' read -r name environment arguments status output error <<<"$entry"
    # shellcheck disable=SC2086 # the environment and the arguments are lists of words
    run $environment "$program" $arguments >"$scratch/out" 2>"$scratch/err"
    seen=$?
    ((seen == status)) || mismatch "$name: exit status $seen, expected $status"
    [[ $(head -n1 "$scratch/out") == "$output" ]] ||
        mismatch "$name: standard output begins '$(head -n1 "$scratch/out")', expected '$output'"
    # shellcheck disable=SC2053 # the expected text is a pattern
    [[ $(<"$scratch/err") == $error ]] ||
        mismatch "$name: standard error is '$(<"$scratch/err")', expected '$error'"
done

# An answer that cannot be written is an error, not silence.
run "$program" --version >/dev/full 2>"$scratch/err"
seen=$?
((seen == 1)) || mismatch "--version to a full device: exit status $seen, expected 1"
[[ $(<"$scratch/err") == "frimp: cannot write to standard output: No space left on device" ]] ||
    mismatch "--version to a full device: standard error is '$(<"$scratch/err")'"

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "command line checks passed"
