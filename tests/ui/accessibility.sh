#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program on a private X server, read from outside as a screen reader reads it: over
# AT-SPI, on a D-Bus session bus of its own. Checks the names, roles and reading order of the
# form, the "Other:" field's name and text, and the about box; and, with xprop, that the windows
# carry the desktop entry's WM_CLASS and that the about box is transient for the main window.
# Usage: accessibility.sh FRIMP EXPECTED_FORM DESKTOP_ENTRY
set -uo pipefail
test_name=accessibility
program=$1
expected_form=$2
desktop_entry=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"

client() { /usr/bin/python3 "$here/atspi_client.py" "$frimp_pid" "$@" 2>>"$scratch/client.log"; }
# Waits up to 20 s for a visible window whose title matches, and prints its id.
window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1; }

start_x_server
start_session_bus

# Qt serves AT-SPI only when asked to, by a screen reader's settings or by this.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb start frimp "$program"
frimp_pid=${started[-1]}

main=$(window '^Frimp v1\.0$') && [[ -n $main ]] || fail "the main window did not appear"
client form "$expected_form" || fail "the form reads wrong: $(cat "$scratch/client.log")"

wm_class=$(xprop -id "$main" WM_CLASS)
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
[[ -n $startup_class ]] || fail "the desktop entry has no StartupWMClass"
[[ $wm_class == *", \"$startup_class\"" ]] ||
    fail "the main window's $wm_class does not match StartupWMClass=$startup_class"

client open-about || fail "the about box reads wrong: $(cat "$scratch/client.log")"
about=$(window '^About Frimp v1\.0$') && [[ -n $about ]] || fail "the about box did not appear on X"
transient=$(xprop -id "$about" WM_TRANSIENT_FOR)
[[ $transient == *"window id # $(printf '0x%x' "$main")" ]] ||
    fail "the about box is not transient for the main window ($main): $transient"

client close-about || fail "the about box did not close: $(cat "$scratch/client.log")"
kill -0 "$frimp_pid" 2>/dev/null || fail "the program ended"
echo "accessibility: form, field, about box and window identity read as expected ($wm_class)"
