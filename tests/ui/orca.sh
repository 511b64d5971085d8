#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program heard through Orca, the screen reader, as a blind user hears it. Starts a
# private X server, D-Bus session, accessibility bus, window manager (openbox) and Orca, which
# speaks only into its log; then the program, driven from the keyboard. Checks what Orca says:
# the section the focus starts in and each section the focus enters, the buttons being in none;
# "Create..." as the button it is, with nothing of a window the user has not opened; the "Other:"
# field by its name. Lists what Orca said for each check, and fails if one does not hold.
# Orca allows one of itself per user on a machine: while another runs, the test waits for it to
# end, and is skipped (exit 77) if it runs on for two minutes.
# Usage: orca.sh FRIMP
set -uo pipefail
test_name=orca
program=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"

# GLib settings in memory: no dconf service on the bus, outliving it.
export GSETTINGS_BACKEND=memory
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
# Qt's own look and behaviour, whatever desktop the test is started from.
unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE XDG_CURRENT_DESKTOP DESKTOP_SESSION
speech=$scratch/speech.log
orca_wait=120

start_x_server
start_session_bus

for launcher in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [[ -x $launcher ]] && break
done
[[ -x $launcher ]] || fail "at-spi-bus-launcher is not installed"
start atspi "$launcher" --launch-immediately
# The launcher answers for the accessibility bus on the session bus once that bus runs.
a11y_bus_named() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
wait_for 20 a11y_bus_named || fail "the accessibility bus did not start"

start openbox openbox --sm-disable
wait_for 20 eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
    fail "openbox did not start"

start orca /usr/bin/python3 "$here/orca_logged.py" "$scratch/orca-preferences" "$speech" "$orca_wait"
orca_pid=${started[-1]}

# The sentences Orca has said after the given line of its log, one a line, as it logged them:
# SPEECH OUTPUT: 'sentence'[ voice=name][ ]{voice settings}
said_since() {
    tail -n +"$(($1 + 1))" "$speech" 2>/dev/null |
        sed -n "s/^.* - SPEECH OUTPUT: '\(.*\)'\( voice=[a-z]*\)\? \?{.*\$/\1/p"
}
# The line Orca's log has reached: what it says from now on comes after it.
mark() { wc -l <"$speech"; }
# Whether Orca has said the text, since the mark in `since`.
said() { said_since "$since" | grep -qF -- "$1"; }
unsaid() { ! said "$1"; }
# Whether Orca has said the first text and, later or further on in the same sentence, the second.
said_in_order() {
    said_since "$since" | awk -v first="$1" -v second="$2" '
        { heard = heard $0 "\n" }
        END { at = index(heard, first); exit !(at && index(substr(heard, at + length(first)), second)) }'
}
# Waits until Orca's log has not grown for a second, at most 20 s: all it had to say is said.
quiet() {
    local size i
    for ((i = 0; i < 20; i++)); do
        size=$(stat -c %s "$speech")
        sleep 1
        [[ $(stat -c %s "$speech") == "$size" ]] && return 0
    done
}
# Waits up to 15 s for Orca to say the text, then until it is quiet.
listen_for() {
    wait_for 15 said "$1"
    quiet
}
# Presses the key and sets the mark before it.
press() {
    since=$(mark)
    xdotool key "$1"
}
# Presses Tab the given number of times, a user's pace apart, and lets Orca catch up before the
# last, which alone it is heard for.
tabs() {
    local keys=() i
    for ((i = 1; i < $1; i++)); do
        keys+=(Tab)
    done
    if ((${#keys[@]})); then
        xdotool key --delay 100 "${keys[@]}"
        quiet
    fi
    press Tab
}
# Runs a shell condition on what Orca has said since the mark and notes the outcome, with what
# Orca said.
failures=0
report=
check() {
    local outcome=ok
    eval "$2" || {
        outcome=FAILED
        ((failures++))
    }
    report+="$outcome: $1"$'\n'"$(said_since "$since" | sed 's/^/    Orca said: /')"$'\n'
}

# Orca says so once it listens; its launcher ends at once where another Orca ran too long.
orca_on() { grep -q "SPEECH OUTPUT: 'Screen reader on\." "$speech" 2>/dev/null; }
wait_for $((orca_wait + 30)) eval 'orca_on || ! kill -0 "$orca_pid" 2>/dev/null'
if ! orca_on; then
    if grep -q 'another Orca' "$scratch/orca.log"; then
        echo "orca: skipped: $(cat "$scratch/orca.log")"
        exit 77
    fi
    fail "Orca did not start"
fi

# Qt serves AT-SPI only when asked to, by a screen reader's settings or by these.
since=$(mark)
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 QT_QPA_PLATFORM=xcb start frimp "$program"
frimp_pid=${started[-1]}

# The window opens with the focus on item 56, the first control in view, in the closing section.
listen_for 'Blow me check box'
check 'at start: the closing section, then the box in it that has the focus' \
    'said_in_order "In Closing, I'\''d Like to Say: panel" "Blow me check box"'

tabs 13
listen_for 'Please die a silent death'
check 'Tab to item 69, the last before the buttons' 'said "Please die a silent death"'

tabs 1
listen_for 'Create... push button'
check 'Tab to "Create...": the button, and nothing of a save dialog' \
    'said "Create... push button" && unsaid "Save As" && unsaid "Sidebar"'

tabs 1
listen_for 'Clear push button'
check 'Tab to "Clear": the button, and no window announced anew' \
    'said "Clear push button" && unsaid "Frimp v1.0"'

# Item 70 is the closing section's, the buttons before it in none: back in the section, Orca
# names it again.
tabs 1
listen_for 'All of the above check box'
check 'Tab to item 70: back into the closing section, named again' \
    'said_in_order "In Closing, I'\''d Like to Say: panel" "All of the above check box"'

tabs 1
listen_for 'About... push button'
check 'Tab to "About...", the last control' 'said "About... push button"'

tabs 1
listen_for 'Clueless Newbie check box'
check 'Tab round to item 1: its section, then the box' 'said_in_order "Dear: panel" "Clueless Newbie check box"'

# Items 2 to 21, then the field that follows item 21, "Other:".
tabs 20
listen_for 'Other: check box'
check 'Tab to item 21, "Other:"' 'said "Other: check box"'
tabs 1
listen_for 'Other: text'
check 'Tab to the field after item 21: named "Other:"' 'said "Other: text"'

kill -0 "$frimp_pid" 2>/dev/null || fail "the program ended"
if ((failures)); then
    printf '%s' "$report" >&2
    echo "orca: $failures check(s) failed" >&2
    exit 1
fi
printf '%s' "$report"
echo "orca: Orca said what a blind user needs at each step"
