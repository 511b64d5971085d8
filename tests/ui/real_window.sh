#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Drives the real program's X11 window with synthetic keys, as a user at the keyboard would:
# ticks items through the focus order, from where it starts, types into "Other:", presses
# "Create..." with Enter, types a path into the real save dialog and confirms; presses
# "Create..." again with Space, types the full path of an existing file into it and confirms at
# once; then opens the about box with Enter and closes it with Enter, and ends the program with
# Ctrl+Q. The letters must match the expected one, and nothing of the dialog may stay on screen.
# Usage: real_window.sh FRIMP EXPECTED_LETTER_BODY
set -uo pipefail
program=$1
expected=$2

test_name=real_window
source "$(dirname "$0")/session.sh"
start_x_server

# Waits up to 20 s for a visible window whose title matches, and prints its id.
window() {
    timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1
}
# Gives a window the keyboard: with no window manager nobody else does.
focus() { xdotool windowfocus --sync "$1" && sleep 0.3; }
keys() { xdotool key --delay 40 "$@"; }
tabs() { local i; for ((i = 0; i < $1; i++)); do keys Tab; done; }

XDG_CONFIG_HOME=$scratch/config QT_QPA_PLATFORM=xcb start frimp "$program"
frimp_pid=${started[-1]}

main=$(window '^Frimp v1\.0$') && [[ -n $main ]] || fail "the main window did not appear"
focus "$main"

# Focus starts on item 56, the first control in view. Tick 62, 70, 1, 21, 22 and 35 on the way
# round the focus order.
tabs 6; keys space       # item 62
tabs 10; keys space      # past items 63-69, "Create...", "Clear": item 70
tabs 2; keys space       # past "About...", round to item 1
tabs 20; keys space      # item 21, "Other:"
tabs 1                   # Edit1: replace its text
keys ctrl+a; xdotool type --delay 40 'Total fuckup'
tabs 1; keys space       # item 22
tabs 13; keys space      # item 35
tabs 35                  # past items 36-69: "Create..."
keys Return

dialog=$(window 'Save') && [[ -n $dialog ]] || fail "the save dialog did not appear"
focus "$dialog"
letter=$scratch/letter            # no extension: the dialog adds ".txt"
keys ctrl+a; xdotool type --delay 20 "$letter"
keys Return

for _ in $(seq 100); do [[ -s $letter.txt ]] && break; sleep 0.1; done
[[ -s $letter.txt ]] || fail "no letter at $letter.txt"
sleep 0.3
# The letter in a file must be the expected one, signed.
check_letter() {
    if ! cmp -s <(head -n 76 "$1") "$expected"; then
        diff <(head -n 76 "$1" | cat -A) <(cat -A "$expected") | head -20 >&2
        fail "the letter in $1 differs from the expected one"
    fi
    tail -n 1 "$1" | grep -q '^This flame made with Frimp v1\.0 - .*'$'\r''$' || fail "no signature line in $1"
}
check_letter "$letter.txt"

# The main window must be the program's only window on screen: the save dialog's name completer
# once kept its list of matches up over it, a window that only its class names.
alone() {
    [[ $(xdotool search --onlyvisible --classname "^$(basename "$program")\$" 2>/dev/null | wc -l) -eq 1 ]]
}

# "Create..." again, still the focused button: the full path of an existing file, typed at once
# and confirmed. The completer finds the file as it is typed; the letter replaces it.
existing=$scratch/existing.txt
echo existing >"$existing"
focus "$main"
keys space
dialog=$(window 'Save') && [[ -n $dialog ]] || fail "the save dialog did not appear again"
focus "$dialog"
keys ctrl+a; xdotool type --delay 0 "$existing"
keys Return
for _ in $(seq 100); do [[ $(head -c 5 "$existing") == Dear: ]] && break; sleep 0.1; done
sleep 0.3
check_letter "$existing"
for _ in $(seq 100); do xdotool search --onlyvisible --name 'Save' >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name 'Save' >/dev/null 2>&1 && fail "the save dialog did not close"
alone || fail "something of the save dialog stayed on screen"

# "About..." is the last stop of the focus order, three past "Create...".
focus "$main"
tabs 3; keys Return
about=$(window '^About Frimp v1\.0$')
if [[ -z $about ]]; then
    alone || fail "something of the save dialog stayed on screen and took the keys"
    fail "the about box did not appear"
fi
focus "$about"
keys Return
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^About Frimp v1\.0$' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^About Frimp v1\.0$' >/dev/null 2>&1 && fail "Enter did not close the about box"
kill -0 "$frimp_pid" 2>/dev/null || fail "closing the about box ended the program"
alone || fail "something of the save dialog came up on screen again"

# Ctrl+Q closes the main window, as in every desktop program, which ends the program.
focus "$main"
keys ctrl+q
wait_for 10 eval '! kill -0 "$frimp_pid" 2>/dev/null' || fail "Ctrl+Q did not end the program"
wait "$frimp_pid"
status=$?
((status == 0)) || fail "the program ended with status $status after Ctrl+Q"
echo "real_window: letters written through the real window match; nothing of the save dialog stayed;" \
    "about box opened and closed with Enter; Ctrl+Q ended the program"
