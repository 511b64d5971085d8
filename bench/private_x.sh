# SPDX-License-Identifier: MIT
# Sourced by the benchmarks that run the program on X: a scratch folder, $work, and a private X
# server on a free display, $DISPLAY, both gone when the script exits. Xvfb writes the number of
# the display it took to the given descriptor.
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
read -r number <"$work/display"
export DISPLAY=:$number
export QT_QPA_PLATFORM=xcb
