# SPDX-License-Identifier: MIT
# The program and its save dialog driven from the keyboard on the test's own X server, for the
# scripts that save letters through the desktop's dialogs. Sourced after session.sh.

# Waits up to 20 s for a visible window whose title matches, and prints its id.
window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1; }
# Gives a window the keyboard: with no window manager nobody else does.
focus() { xdotool windowfocus --sync "$1" && sleep 0.3; }
keys() { xdotool key --delay 40 "$@"; }
type_text() { xdotool type --delay 20 "$1"; }
dialog_gone() { ! xdotool search --onlyvisible --name '^Save As$' >/dev/null 2>&1; }
# Whether a file holds a whole letter.
is_letter() { [[ $(head -c 5 "$1" 2>/dev/null) == Dear: && $(wc -l <"$1") -eq 77 ]]; }

# Starts the program (at $program) on X11 under Qt's platform theme $1; sets $frimp_pid and $main,
# the main window, which gets the keyboard.
start_frimp() {
    QT_QPA_PLATFORMTHEME=$1 QT_QPA_PLATFORM=xcb start frimp "$program"
    frimp_pid=${started[-1]}
    main=$(window '^Frimp v1\.0$') && [[ -n $main ]] || fail "the main window did not appear"
    focus "$main"
}

# Presses "Create..." with Enter; sets $dialog to the dialog that comes up, with the keyboard.
create() {
    focus "$main"
    keys Return
    dialog=$(window '^Save As$') && [[ -n $dialog ]] || fail "no save dialog came up ($1)"
    focus "$dialog"
}
