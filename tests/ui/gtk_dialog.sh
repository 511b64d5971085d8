#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The desktop's own save dialog: the real program under Qt's gtk3 platform theme, as GNOME and
# Xfce users run it, on an X server and D-Bus session of its own, driven from the keyboard.
# "Create..." must open GTK's file chooser (window role GtkFileChooserDialog), transient for the
# main window. Through it: a name with quotes and no extension is written as exactly that name
# with ".txt", beside a file named by its quoted word; the path offered next, and the name of
# another file, are replaced without a question; a folder's name opens the folder; a cancel
# writes nothing; and a name in a missing folder writes nothing, the program going on.
# Usage: gtk_dialog.sh FRIMP
set -uo pipefail
program=$(realpath "$1")

test_name=gtk_dialog
source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/keyboard.sh"
start_x_server
start_session_bus

# The program's visible windows that are transient for the given one.
transients() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$frimp_pid" 2>/dev/null); do
        [[ $(xprop -id "$w" WM_TRANSIENT_FOR 2>/dev/null) == *"# $(printf '0x%x' "$1")" ]] && echo "$w"
    done
}
# Every file under the letters' folder, with a digest of its contents.
files() { (cd "$letters" && find . -type f -exec md5sum {} + | sort -k2); }

# The folder the program starts in, where the dialog first opens: a letter to Bob beside it.
letters=$scratch/letters
mkdir -p "$letters/sub"
echo "Bob's own" >"$letters/Bob.txt"
cd "$letters" || fail "no folder $letters"
start_frimp gtk3

# Confirms the name field with Enter, once GTK has taken in what was typed, as a user would; the
# dialog must close.
confirm() {
    sleep 1
    keys Return
    wait_for 10 dialog_gone || fail "the save dialog did not close ($1)"
}

# Focus starts on item 56, the first control in view: "Create..." is 14 stops on.
for _ in $(seq 14); do keys Tab; done

# A name with quotes and no extension: exactly that name, with ".txt".
create "quotes"
role=$(xprop -id "$dialog" WM_WINDOW_ROLE)
[[ $role == *'"GtkFileChooserDialog"' ]] || fail "the save dialog is not GTK's file chooser: $role"
transient=$(xprop -id "$dialog" WM_TRANSIENT_FOR)
[[ $transient == *"# $(printf '0x%x' "$main")" ]] || fail "the save dialog is not transient for the main window"
type_text 'Letter to "Bob"'
confirm "quotes"
wait_for 10 is_letter "$letters/Letter to \"Bob\".txt" || fail "no letter at 'Letter to \"Bob\".txt': $(ls "$letters")"
[[ $(cat "$letters/Bob.txt") == "Bob's own" ]] || fail "Bob.txt was replaced"
[[ $(ls "$letters") == $'Bob.txt\nLetter to "Bob".txt\nsub' ]] || fail "other files were written: $(ls "$letters")"

# The path offered next, confirmed as it stands: replaced, without a question.
echo "older" >"$letters/Letter to \"Bob\".txt"
create "offered"
confirm "offered"
wait_for 10 is_letter "$letters/Letter to \"Bob\".txt" || fail "the file offered was not replaced"

# The name of another file in the folder: replaced, without a question.
create "existing"
keys ctrl+a
type_text 'Bob.txt'
confirm "existing"
wait_for 10 is_letter "$letters/Bob.txt" || fail "Bob.txt, named, was not replaced"

# A folder's name opens the folder; the name then typed is written there.
create "folder"
keys ctrl+a
type_text 'sub'
sleep 1
keys Return
sleep 1
dialog_gone && fail "the folder's name closed the dialog"
[[ -z $(ls "$letters/sub") ]] || fail "the folder's name wrote $(ls "$letters/sub")"
keys ctrl+a
type_text 'x'
confirm "folder"
wait_for 10 is_letter "$letters/sub/x.txt" || fail "no letter at sub/x.txt: $(ls -R "$letters")"

# A cancel writes nothing.
before=$(files)
create "cancel"
keys ctrl+a
type_text 'cancelled'
keys Escape
wait_for 10 dialog_gone || fail "Escape did not close the save dialog"
sleep 0.5
[[ $(files) == "$before" ]] || fail "the cancelled dialog wrote something: $(ls -R "$letters")"

# A name in a missing folder writes nothing; the dialog says so itself, and stays.
create "missing folder"
keys ctrl+a
type_text "$letters/missing/letter"
sleep 1
keys Return
has_message() { [[ -n $(transients "$dialog") ]]; }
wait_for 10 has_message || fail "no word on the missing folder"
keys Return # the message's button
sleep 0.5
dialog_gone && fail "the dialog closed on a missing folder"
keys Escape
wait_for 10 dialog_gone || fail "Escape did not close the save dialog after the missing folder"
sleep 0.5
[[ $(files) == "$before" ]] || fail "the missing folder's name wrote something: $(ls -R "$letters")"
kill -0 "$frimp_pid" 2>/dev/null || fail "the program ended"

echo "gtk_dialog: GTK's file chooser came up; a name with quotes, the path offered, an existing file's" \
    "name, a folder's name, a cancel and a missing folder gave the files expected"
