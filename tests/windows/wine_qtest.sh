#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a QtTest suite built for Windows under wine, in the wine prefix and on the X server the
# caller has set up (WINEPREFIX, DISPLAY), and prints its results: QtTest's own output does not
# come through wine, so they are written to a file. Qt's variables reach a program under wine
# only named WINEQT_...: each QT_... of the caller's is passed on so.
# Usage: wine_qtest.sh PROGRAM.exe [ARGUMENT...]
set -uo pipefail
program=$1
shift

while IFS='=' read -r name _; do
    [[ $name == QT_* ]] && export "WINE$name=${!name}"
done < <(env)
results=$(mktemp --suffix=.txt)
output=$(mktemp)
trap 'rm -f "$results" "$output"' EXIT

# Each suite on a wine desktop of its own, as large as the X screen. On wine's shared desktop
# the suites that run side by side take the active window from one another, and with no window
# manager on the X server wine waits two seconds for one at every show of a window that was
# hidden. A program is given its desktop by its file name.
screen=$(timeout 10 xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) .*/\1/p' | head -n 1)
if [[ -z $screen ]]; then
    echo "wine_qtest.sh: the size of the X screen on '${DISPLAY-}' cannot be read"
    exit 1
fi
exe=$(basename "$program")
desktop=${exe%.exe}
set_value() { timeout 60 wine reg add "HKCU\\Software\\Wine\\$1" /v "$2" /d "$3" /f </dev/null >/dev/null 2>&1; }
if ! set_value "AppDefaults\\$exe\\Explorer" Desktop "$desktop" || ! set_value "Explorer\\Desktops" "$desktop" "$screen"; then
    echo "wine_qtest.sh: wine's desktop for $exe cannot be set"
    exit 1
fi

# Wine's Z: drive is the Unix root. What the program prints itself (QtTest's word on a crash)
# is kept for a suite that ends before its results do.
timeout 600 wine "$program" -o "Z:${results//\//\\},txt" "$@" </dev/null >"$output" 2>&1
status=$?
cat "$results"
if ((status == 124)); then
    echo "wine_qtest.sh: $program did not end within 10 minutes"
elif ! grep -q '^Totals:' "$results"; then
    echo "wine_qtest.sh: $program ended with status $status before its results; it printed:"
    tail -n 40 "$output"
fi
exit $status
