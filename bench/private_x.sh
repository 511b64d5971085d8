# SPDX-License-Identifier: MIT
# Sourced by the benchmarks that run the program on X: a scratch folder, $work, and a private X
# server on a free display, $DISPLAY, both gone when the script exits (a script that starts more
# on them stops that first, then calls stop_private_x in its own trap). Xvfb writes the number of
# the display it took to the given descriptor.
work=$(mktemp -d)
stop_private_x() {
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap stop_private_x EXIT
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
read -r -t 10 number <"$work/display" || { echo "${0##*/}: no X server could be started" >&2; exit 1; }
export DISPLAY=:$number
export QT_QPA_PLATFORM=xcb
