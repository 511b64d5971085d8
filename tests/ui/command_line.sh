#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the real program where no display can be opened: --help, --version and mistakes on the
# command line are answered at once, without one; a plain start says in one line that there is
# no display and exits with status 1. Any attempt to open a window would end the same way, so
# an answer with status 0 or 2 shows that none was opened.
# Usage: command_line.sh FRIMP VERSION
set -uo pipefail
program=$1
version=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A display number nobody listens on.
for free in $(seq 400 499); do
    [[ -e /tmp/.X11-unix/X$free || -e /tmp/.X$free-lock ]] || break
done

no_display="frimp: cannot open a display: start Frimp from a desktop session, or set DISPLAY or WAYLAND_DISPLAY"
complaint() { printf "frimp: %s; try 'frimp --help'" "$1"; }
# Runs the program with no display at all, plus the given NAME=VALUE words.
run() {
    timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
        HOME="$scratch" XDG_RUNTIME_DIR="$scratch" "$@"
}

# case name | environment | arguments | exit status | standard output | standard error
# Standard output is compared by its first line only; standard error as a whole.
cases=(
    "help||--help|0|Usage: frimp [OPTION]...|"
    "version||--version|0|frimp $version|"
    "help among Qt options||-reverse -style fusion -h|0|Usage: frimp [OPTION]...|"
    "unknown option||--frob|2||$(complaint "unknown option '--frob'")"
    "an argument||-reverse letter.txt|2||$(complaint "unexpected argument 'letter.txt'")"
    "a Qt option without its value||-platform|2||$(complaint "option '-platform' needs a value")"
    "no display|||1||$no_display"
    "display nobody serves|DISPLAY=:$free||1||$no_display"
    "wayland without a compositor|XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-$free||1||$no_display"
    "X11 requested without a display||-platform xcb|1||$no_display"
)

for entry in "${cases[@]}"; do
    IFS='|' read -r name environment arguments status output error <<<"$entry"
    # shellcheck disable=SC2086 # the environment and the arguments are lists of words
    run $environment "$program" $arguments >"$scratch/out" 2>"$scratch/err"
    seen=$?
    ((seen == status)) || fail "$name: exit status $seen, expected $status"
    [[ $(head -n1 "$scratch/out") == "$output" ]] ||
        fail "$name: standard output begins '$(head -n1 "$scratch/out")', expected '$output'"
    [[ $(<"$scratch/err") == "$error" ]] ||
        fail "$name: standard error is '$(<"$scratch/err")', expected '$error'"
done

# The help names Qt's options that the program accepts.
run "$program" --help >"$scratch/out"
for option in -platform -display -style -reverse; do
    grep -q -- "$option " "$scratch/out" || fail "the help does not mention $option"
done

# An answer that cannot be written is an error, not silence.
run "$program" --version >/dev/full 2>"$scratch/err"
seen=$?
((seen == 1)) || fail "--version to a full device: exit status $seen, expected 1"
[[ $(<"$scratch/err") == "frimp: cannot write to standard output: No space left on device" ]] ||
    fail "--version to a full device: standard error is '$(<"$scratch/err")'"

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "command line checks passed"
