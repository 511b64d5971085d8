#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The desktop portal's save dialog: the real program under Qt's xdgdesktopportal platform theme,
# as a sandboxed Qt program meets the desktop's dialog, with xdg-desktop-portal and its GTK back
# end on an X server and D-Bus session of their own, driven from the keyboard. "Create..." must
# open the portal's file chooser (window role GtkFileChooserDialog, of the back end's process),
# transient for the main window. The portal asks before replacing a file, about the name as
# given, and what it asked about is what is written: "Bob", where Bob and Bob.txt are, is asked
# about, and after "Replace" written as Bob, Bob.txt kept. A new name without an extension is
# written as that very name, without a question: the portal grants the file it answered, no other.
# The file offered next is asked about again, and replaced.
# Usage: portal_dialog.sh FRIMP
set -uo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

test_name=portal_dialog
source "$here/session.sh"
source "$here/keyboard.sh"
# GTK's words as written in its sources, whatever the user's language.
export LC_ALL=C.UTF-8
start_x_server
# The portal picks the back end of the desktop it runs on; the session's services inherit this.
export XDG_CURRENT_DESKTOP=GNOME
start_session_bus

# Whether a name is owned on the session bus.
owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
# Whether the portal offers its file chooser: Qt asks for its version as the program starts.
file_chooser() {
    dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
        org.freedesktop.DBus.Properties.Get string:org.freedesktop.portal.FileChooser string:version \
        2>/dev/null | grep -q 'uint32 [1-9]'
}
# The accessibility bus, through which the portal's question is read, started here, so that it
# ends with the test; the portal's back end would start it otherwise.
for launcher in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [[ -x $launcher ]] && break
done
[[ -x $launcher ]] || fail "at-spi-bus-launcher is not installed"
start atspi "$launcher" --launch-immediately
wait_for 20 owned org.a11y.Bus || fail "the accessibility bus did not start"
# The back end first, so that the portal finds it running instead of starting another; its
# settings in memory, so that it starts no settings service of its own.
start portal-gtk env GSETTINGS_BACKEND=memory /usr/libexec/xdg-desktop-portal-gtk
portal_gtk_pid=${started[-1]}
wait_for 20 owned org.freedesktop.impl.portal.desktop.gtk || fail "xdg-desktop-portal-gtk did not start"
start portal /usr/libexec/xdg-desktop-portal
wait_for 20 owned org.freedesktop.portal.Desktop && wait_for 20 file_chooser || fail "xdg-desktop-portal offers no file chooser"

# Answers the portal's question, read as a screen reader reads it: its text begins with $1, and
# its button $2 is pressed.
reply() {
    /usr/bin/python3 "$here/atspi_client.py" "$portal_gtk_pid" reply "$1" "$2" 2>>"$scratch/client.log"
}

# The folder the program starts in, where the dialog first opens: Bob, and a letter to Bob.
letters=$scratch/letters
mkdir -p "$letters"
echo "Bob's own" >"$letters/Bob.txt"
echo "Bob himself" >"$letters/Bob"
cd "$letters" || fail "no folder $letters"
start_frimp xdgdesktopportal

# Focus starts on item 56, the first control in view: "Create..." is 14 stops on.
for _ in $(seq 14); do keys Tab; done

# "Bob", where Bob and Bob.txt are: the portal asks about Bob, and Bob is replaced.
create "Bob"
role=$(xprop -id "$dialog" WM_WINDOW_ROLE WM_CLASS)
[[ $role == *'"GtkFileChooserDialog"'*'"xdg-desktop-portal-gtk"'* ]] ||
    fail "the save dialog is not the portal's file chooser: $role"
transient=$(xprop -id "$dialog" WM_TRANSIENT_FOR)
[[ $transient == *"# $(printf '0x%x' "$main")" ]] || fail "the save dialog is not transient for the main window"
type_text 'Bob'
sleep 1
keys Return
reply 'A file named “Bob” already exists.' Replace || fail "the portal did not ask about Bob: $(cat "$scratch/client.log")"
wait_for 10 dialog_gone || fail "the save dialog did not close after Replace"
wait_for 10 is_letter "$letters/Bob" ||
    fail "Bob, asked about, was not replaced$(is_letter "$letters/Bob.txt" && echo '; Bob.txt was')"
[[ $(cat "$letters/Bob.txt") == "Bob's own" ]] || fail "Bob.txt was replaced, not Bob"
[[ $(ls "$letters") == $'Bob\nBob.txt' ]] || fail "other files were written: $(ls "$letters")"

# A new name without an extension: that very name, without a question.
create "new name"
keys ctrl+a
type_text 'letter'
sleep 1
keys Return
wait_for 10 dialog_gone || fail "the save dialog did not close on a new name"
wait_for 10 is_letter "$letters/letter" || fail "no letter at 'letter': $(ls "$letters")"
[[ $(ls "$letters") == $'Bob\nBob.txt\nletter' ]] || fail "other files were written: $(ls "$letters")"

# The file offered next, confirmed as it stands: the portal asks about it, and it is replaced.
echo "older" >"$letters/letter"
create "offered"
keys Return
reply 'A file named “letter” already exists.' Replace || fail "the portal did not ask about letter: $(cat "$scratch/client.log")"
wait_for 10 dialog_gone || fail "the save dialog did not close after Replace (offered)"
wait_for 10 is_letter "$letters/letter" || fail "the file offered was not replaced: $(ls "$letters")"
[[ $(ls "$letters") == $'Bob\nBob.txt\nletter' ]] || fail "other files were written: $(ls "$letters")"
kill -0 "$frimp_pid" 2>/dev/null || fail "the program ended"

echo "portal_dialog: the portal's file chooser came up; Bob, asked about, was replaced and Bob.txt kept;" \
    "a new name was written as named; the file offered next was asked about and replaced"
