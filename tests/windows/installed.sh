#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows installer and the portable zip, tried under wine as a Windows user would use them,
# in a wine prefix and on an X server of the script's own: installs silently and looks at what was
# installed (the files, the Start menu's shortcut, the installed apps' entry); starts the installed
# program, ticks items from the keyboard, types into "Other:" (with an "é", which the letter holds
# in the system's ANSI code page), saves the letter through the system's save dialog and compares
# it with the expected one; saves again to a name that is a folder's, for the error box, and then
# once more; opens and closes the about box, closes the program (status 0); shows --version and
# --help; looks for Qt's dialog settings left in the registry; installs again over the install,
# uninstalls, and runs the program from the portable zip, which reads Qt's German beside it in a
# German session.
# Usage: installed.sh SETUP.exe ZIP EXPECTED_DIR
# EXPECTED_DIR holds the expected letter bodies (tests/flame/data). Set FRIMP_SHOTS to a folder to
# keep screenshots of the windows there, and of the screen where the test fails.
set -uo pipefail

if (($# != 3)); then
    echo "Usage: installed.sh SETUP.exe ZIP EXPECTED_DIR" >&2
    exit 2
fi
setup=$(realpath -e "$1") && zip=$(realpath -e "$2") && expected_dir=$(realpath -e "$3") || exit 2
shots=${FRIMP_SHOTS:-}
[[ $(basename "$setup") =~ ^frimp-(.+)-win64-setup\.exe$ ]] || {
    echo "installed.sh: $setup is not named frimp-VERSION-win64-setup.exe" >&2
    exit 2
}
version=${BASH_REMATCH[1]}
for tool in wine wineserver wineboot Xvfb xdotool xwininfo xclip unzip iconv; do
    command -v "$tool" >/dev/null || { echo "installed.sh: needs $tool" >&2; exit 2; }
done

# The scratch folder, the private HOME, the X server and wait_for come from the desktop tests'
# session pieces.
test_name=installed
source "$(dirname "$0")/../ui/session.sh"
# A fresh prefix, and nothing of wine's outside the scratch folder: no menu entries for the Start
# menu's shortcuts in the user's desktop, no .NET or HTML engine to offer. C.UTF-8: an English
# system, whatever the caller's language. The installed program must find its DLLs beside it.
export WINEPREFIX=$scratch/prefix TMPDIR=$scratch WINEDEBUG=-all LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WINEPATH "${!WINEQT_@}"
mkdir -p "$WINEPREFIX"
program_pid=""

# Wine's processes go before the session's X server that they draw on.
stop() {
    [[ -z $program_pid ]] || kill "$program_pid" 2>/dev/null
    timeout 20 wineserver -k 2>/dev/null
    timeout 20 wineserver -w 2>/dev/null
    [[ -z $program_pid ]] || wait "$program_pid" 2>/dev/null
    stop_session
}
trap stop EXIT
trap 'exit 1' INT TERM HUP

say() { echo "installed: $*"; }

fail() {
    echo "installed: FAILED: $*" >&2
    [[ -z $shots || ! -s $scratch/display ]] || import -window root "$shots/failed.png" 2>/dev/null
    exit 1
}

# Runs a Windows program, for at most the given number of seconds, with its output in wine.out.
on_wine() {
    local seconds=$1
    shift
    timeout "$seconds" wine "$@" </dev/null >"$scratch/wine.out" 2>&1
}

# C:\ path to where it is on the Unix side.
unix_path() {
    local path=${1//\\//}
    echo "$WINEPREFIX/drive_c/${path#C:/}"
}

# The values of a registry key, one "NAME VALUE" a line; fails where there is no such key.
reg_values() {
    on_wine 20 reg query "$1" || return 1
    sed -n 's/^    \([^ ].*[^ ]\)    REG_[A-Z_]*    \(.*\)\r$/\1 \2/p' "$scratch/wine.out"
}

# --- Windows on screen: the visible ones, found by title; new ones told by ids not seen before.
windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null | sort; }
# Prints the id of a visible window whose title matches $1 and that is none of the ids in $3,
# waiting up to $2 seconds for one.
new_window() {
    local end=$((SECONDS + $2)) id
    while :; do
        id=$(comm -13 <(echo "${3-}") <(windows "$1") | head -n 1)
        [[ -n $id ]] && { echo "$id"; return 0; }
        ((SECONDS < end)) || return 1
        sleep 0.2
    done
}
hidden() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# Waits up to $2 seconds for window $1 to leave the screen.
gone() { wait_for "$2" hidden "$1"; }
# Gives a window the keyboard: with no window manager nobody else does.
focus() { timeout 5 xdotool windowfocus --sync "$1" && sleep 0.3; }
keys() { xdotool key --delay 40 "$@"; }
tabs() { keys $(yes Tab | head -n "$1"); }
type_text() { xdotool type --delay 40 "$1"; }
# A character that the keyboard map lacks, which xdotool maps to a spare key for the moment:
# slowly enough for wine to read the new map before the key goes.
type_unmapped() { xdotool key --delay 300 "$1"; }
clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
# What a focused field or box copies with Ctrl+C: the clipboard once it has changed, or after 3 s.
copied() {
    local before now
    before=$(clipboard)
    keys ctrl+c
    for _ in {1..15}; do
        sleep 0.2
        now=$(clipboard)
        [[ $now != "$before" ]] && break
    done
    printf '%s\n' "$now"
}
shot() { [[ -z $shots ]] || import -window root "$shots/$1.png"; }

# --- The program, run in the background from its folder; its status lands in status. For one
# run, program_debug names wine's debugging channels, program_locale the user's locale.
start_program() {
    local folder=$1
    shift
    rm -f "$scratch/status"
    # Wine's loader says here which DLL is missing, where one is.
    (cd "$folder" && LC_ALL=${program_locale:-$LC_ALL} WINEDEBUG=${program_debug:-err+module} timeout 300 wine "$@" \
        </dev/null >"$scratch/program.log" 2>&1
     echo $? >"$scratch/status") &
    program_pid=$!
}
ended() { [[ -s $scratch/status ]]; }
# Waits up to $1 seconds for the program to end, and prints its status.
exit_status() {
    wait_for "$1" ended || return 1
    program_pid=""
    cat "$scratch/status"
}
# Closes the main window with Alt+F4, which must end the program ($1) with status 0.
close_main() {
    local status
    focus "$main" || fail "the main window of $1 cannot take the keyboard to be closed"
    keys alt+F4
    status=$(exit_status 10) || fail "Alt+F4 on the main window did not end $1"
    ((status == 0)) || fail "$1 ended with status $status"
}
# Waits for the program's main window and sets $main to it.
wait_for_main_window() {
    local end=$((SECONDS + 60))
    main=""
    until main=$(new_window '^Frimp v1\.0$' 1); do
        if ended; then
            grep -a 'err:' "$scratch/program.log" | head -n 5 >&2
            fail "$1 ended with status $(cat "$scratch/status") before its window appeared"
        fi
        ((SECONDS < end)) || fail "$1 showed no window titled \"Frimp v1.0\" within a minute"
    done
}

# Whether a file holds a letter's 77 lines, or more.
whole() { [[ $(wc -l 2>/dev/null <"$1") -ge 77 ]]; }
# The letter in a file (a C:\ path) must be the expected one, signed.
check_letter() {
    local file
    file=$(unix_path "$1")
    wait_for 10 whole "$file" || fail "no whole letter at $1"
    if ! cmp -s <(head -n 76 "$file") "$expected"; then
        diff <(head -n 76 "$file" | cat -A) <(cat -A "$expected") | head -n 20 >&2
        fail "the letter in $1 differs from the expected one"
    fi
    tail -n +77 "$file" | grep -q $'^This flame made with Frimp v1\\.0 - .*\r$' \
        && [[ $(wc -l <"$file") -eq 77 ]] || fail "the letter in $1 has not one signature line after the body"
}

# Presses "Create..." (focused) with Enter in the main window; sets $dialog to the save dialog.
create() {
    focus "$main" || fail "the main window cannot take the keyboard ($1)"
    keys Return
    dialog=$(new_window '^Save As$' 10) || fail "no save dialog titled \"Save As\" came up ($1)"
    focus "$dialog" || fail "the save dialog cannot take the keyboard ($1)"
}
# Types a name into the save dialog's name field, in place of what it holds, and confirms it.
save_as() {
    keys End shift+Home
    type_text "$1"
    keys Return
}

# --- A private X server; wine's windows go to the display that it has at its first start.
start_x_server
# Kept up between the wine calls, which then need not start wine again each time.
wineserver -p </dev/null >/dev/null 2>&1
timeout 120 wineboot --init </dev/null >"$scratch/wineboot.log" 2>&1 || fail "wineboot did not make the prefix"
say "wine prefix $WINEPREFIX on display $DISPLAY"

install_folder='C:\Program Files\Frimp'
installed=$(unix_path "$install_folder")
start_menu=$(unix_path 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs')
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Frimp'
public='C:\users\Public'

# The letter for the ticks below: items 56, 70, 2, 21 with the text and 40, on the empty form.
other_text='Blasé poser'
acp=$(reg_values 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' | sed -n 's/^ACP //p')
[[ -n $acp ]] || fail "no ANSI code page (ACP) in the registry"
other_bytes=$(printf %s "$other_text" | iconv -f UTF-8 -t "CP$acp") \
    || fail "\"$other_text\" cannot be written in the ANSI code page $acp"
expected=$scratch/expected.txt
LC_ALL=C sed -e 's/^\[ \] Blow me\r$/[X] Blow me\r/' \
             -e 's/^\[ \] All of the above\r$/[x] All of the above\r/' \
             -e 's/\[ \] Loser /[X] Loser /' \
             -e "s/^\[ \] Other: \r\$/[X] Other: $other_bytes\r/" \
             -e 's/^\[ \] I think you might be a member of CO\$\r$/[X] I think you might be a member of CO$\r/' \
             "$expected_dir/nothing.txt" >"$expected"
[[ $(diff "$expected_dir/nothing.txt" "$expected" | grep -c '^>') -eq 5 ]] \
    || fail "the expected letter could not be made from $expected_dir/nothing.txt"

# --- 1. A silent install, to Program Files, with its Start menu entry and its uninstall entry.
on_wine 120 "$setup" /S || fail "the silent install failed (status $?)"
for file in frimp.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
            styles/qwindowsvistastyle.dll Uninstall.exe; do
    [[ -f $installed/$file ]] || fail "no $file in $install_folder"
done
compgen -G "$installed/translations/qtbase_*.qm" >/dev/null || fail "no Qt translations in $install_folder\\translations"
shortcut=$start_menu/Frimp/Frimp.lnk
[[ -f $shortcut ]] || fail "no Start menu shortcut Frimp\\Frimp.lnk in the all-users Programs folder"
grep -qaF "$install_folder\\frimp.exe" "$shortcut" || fail "the Start menu shortcut does not start $install_folder\\frimp.exe"
entry=$(reg_values "$uninstall_key") || fail "no uninstall entry $uninstall_key"
value() { sed -n "s/^$1 //p" <<<"$entry"; }
[[ $(value DisplayName) == Frimp ]] || fail "the uninstall entry's DisplayName is \"$(value DisplayName)\", not Frimp"
[[ $(value DisplayVersion) == "$version" ]] || fail "the uninstall entry's DisplayVersion is \"$(value DisplayVersion)\", not $version"
[[ -n $(value Publisher) ]] || fail "the uninstall entry has no Publisher"
[[ $(value DisplayIcon) == "$install_folder\\frimp.exe" ]] || fail "the uninstall entry's DisplayIcon is \"$(value DisplayIcon)\""
say "1. installed silently: the program, Qt's DLLs, plugins and translations in $install_folder;" \
    "Start menu shortcut; uninstall entry $(value DisplayName) $(value DisplayVersion) by $(value Publisher)"

# --- 2. The installed program, from the keyboard: ticks, "Other:" with an "é", a letter saved.
# Started as its shortcut starts it, from its folder, and waited for here: wine's "start" of the
# shortcut itself returns at once, with status 0 even where the program cannot start.
start_program "$installed" "$install_folder\\frimp.exe"
wait_for_main_window "the installed program"
focus "$main" || fail "the main window cannot take the keyboard"
shot main-window

# The focus starts on item 56, "Blow me", the first control in view.
keys space               # item 56
tabs 16; keys space      # past items 57-69, "Create...", "Clear": item 70
tabs 3; keys space       # past "About...", round to item 1: item 2
tabs 19; keys space      # item 21, "Other:"
tabs 1                   # its field: the text replaced
keys End shift+Home; type_text 'Blas'; type_unmapped eacute; type_text ' poser'
keys End shift+Home
[[ $(copied) == "$other_text" ]] || fail "the \"Other:\" field did not take \"$other_text\" from the keyboard"
tabs 19; keys space      # items 22-40
tabs 30                  # past items 41-69: "Create..."
create "first letter"
shot save-dialog
letter=$public\\letter   # no extension: the dialog adds ".txt"
save_as "$letter"
check_letter "$letter.txt"
gone "$dialog" 5 || fail "the save dialog stayed on screen"
say "2. the installed program's window answered the keyboard; the letter in $letter.txt is the" \
    "expected one, \"é\" in code page $acp"

# --- 3. A name whose file would be a folder: the error box, and the program goes on.
create "second letter"
[[ $(keys End shift+Home; copied) == letter.txt ]] || fail "the save dialog does not offer the last letter's name"
# Typed relative: the dialog must have opened in the last letter's folder.
mkdir "$(unix_path "$public\\box.txt")"
known=$(windows '^Frimp v1\.0$')
save_as box
error_box=$(new_window '^Frimp v1\.0$' 10 "$known") || fail "no error box came up for a name that is a folder's"
focus "$error_box" || fail "the error box cannot take the keyboard"
shot error-box
text=$(copied)
grep -qx 'File access denied\.' <<<"$text" || fail "the error box does not say \"File access denied.\": $text"
# Qt's box copies its title, text, informative text and buttons, each after a line of dashes.
reason=$(awk '/^-+$/ { part++; next } part == 3' <<<"$text")
[[ -n $reason ]] || fail "the error box gives no reason of the system's beneath the message"
[[ -d $(unix_path "$public\\box.txt") ]] || fail "the folder box.txt was replaced"
keys Return
gone "$error_box" 5 || fail "Enter did not close the error box"
ended && fail "the program ended after the error box"
create "letter after the error"
save_as "$public\\letter2"
check_letter "$public\\letter2.txt"
gone "$dialog" 5 || fail "the save dialog stayed on screen after the error"
say "3. a folder's name: error box \"File access denied.\" / \"$reason\", closed with Enter;" \
    "the next letter, $public\\letter2.txt, is the expected one"

# --- 4. The about box, from the last stop of the focus order, three past "Create...".
focus "$main" || fail "the main window cannot take the keyboard for the about box"
tabs 3; keys Return
about=$(new_window '^About Frimp v1\.0$' 10) || fail "no about box titled \"About Frimp v1.0\" came up"
focus "$about" || fail "the about box cannot take the keyboard"
shot about-box
keys Return
gone "$about" 5 || fail "Enter did not close the about box"
say "4. the about box came up titled \"About Frimp v1.0\"; Enter closed it"

# --- 5. Closing the main window ends the program, with status 0.
close_main "the program"
say "5. Alt+F4 closed the main window; the program ended with status 0"

# --- 6. --version and --help, in a message box: started from the Unix shell, the program has no
# console and no standard handles of its own under wine, as when started from the Start menu.
# The box's text is read from wine's trace of it.
for option in --version --help; do
    case $option in
        --version) words="frimp $version\\n" ;;
        --help) words="Usage: frimp" ;;
    esac
    program_debug=trace+msgbox start_program "$installed" "$install_folder\\frimp.exe" "$option"
    box=$(new_window '^Frimp v1\.0$' 60) || fail "frimp.exe $option showed no message box"
    grep -qF "MSGBOX_OnInit L\"$words" "$scratch/program.log" || fail "frimp.exe $option does not show \"$words\""
    focus "$box" || fail "the message box of $option cannot take the keyboard"
    [[ $option == --version ]] && shot version-box
    keys Return
    status=$(exit_status 10) || fail "Enter did not close the message box of $option"
    ((status == 0)) || fail "frimp.exe $option ended with status $status"
done
say "6. --version and --help showed \"frimp $version\" and the usage in a message box; status 0"

# --- 7. Qt's file dialog keeps its settings in the registry, which the program puts back as
# they were: nothing, in this new prefix, not even the key.
if on_wine 20 reg query 'HKCU\Software\QtProject' /s; then
    fail "Qt's settings were left in the registry: $(grep -a 'HKEY_\|REG_' "$scratch/wine.out")"
fi
say "7. no Qt settings left in the registry: no HKCU\\Software\\QtProject"

# --- 8. The installer again, over the install: the earlier one goes first (its uninstaller
# removes the whole uninstall entry, marked here), and one install stays.
on_wine 20 reg add "$uninstall_key" /v InstalledBefore /d yes /f || fail "could not mark the uninstall entry"
on_wine 120 "$setup" /S || fail "the silent install over the install failed (status $?)"
entry=$(reg_values "$uninstall_key") || fail "no uninstall entry after installing again"
[[ -z $(value InstalledBefore) ]] || fail "installing again did not uninstall the earlier install first"
[[ $(value DisplayVersion) == "$version" && -f $installed/frimp.exe && -f $shortcut ]] \
    || fail "installing again left no whole install"
[[ $(ls "$(dirname "$installed")" | grep -ci frimp) -eq 1 && $(ls "$start_menu" | grep -ci frimp) -eq 1 ]] \
    || fail "installing again left more than one install folder or Start menu folder"
on_wine 20 reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
[[ $(grep -aci 'frimp' "$scratch/wine.out") -eq 1 ]] || fail "installing again left more than one uninstall entry"
say "8. installed again over the install: the earlier one was uninstalled first; one install"

# --- 9. The silent uninstall. NSIS's uninstaller runs a copy of itself and returns at once.
on_wine 60 "$install_folder\\Uninstall.exe" /S || fail "the uninstaller failed (status $?)"
uninstalled() { [[ ! -e $installed && ! -e $start_menu/Frimp ]] && ! on_wine 20 reg query "$uninstall_key"; }
if ! wait_for 30 uninstalled; then
    [[ -e $installed ]] && fail "the uninstall left $install_folder, with $(cd "$installed" && find . -mindepth 1 | head -n 5 | xargs)"
    [[ -e $start_menu/Frimp ]] && fail "the uninstall left the Start menu entry"
    fail "the uninstall left the uninstall entry $uninstall_key"
fi
say "9. uninstalled silently: no install folder, Start menu entry or uninstall entry"

# --- 10. The portable zip, unpacked into a folder of the user's, runs from there, and in a
# German user's session reads Qt's German words from beside it.
portable=$(unix_path "$public\\portable")
mkdir -p "$portable" && unzip -q "$zip" -d "$portable" || fail "could not unpack $zip"
program=$(cd "$portable" && compgen -G '*/frimp.exe' | head -n 1)
[[ -n $program ]] || fail "no frimp.exe in a folder of $zip"
program_windows="$public\\portable\\${program//\//\\}"
program_locale=de_DE.UTF-8 program_debug=trace+file start_program "$portable/$(dirname "$program")" "$program_windows"
wait_for_main_window "the program from the zip"
grep -a ':trace:file:CreateFileW ' "$scratch/program.log" | grep -qF 'translations\\qtbase_de.qm" GENERIC_READ' ||
    fail "the program from the zip did not read translations\\qtbase_de.qm beside it"
close_main "the program from the zip"
say "10. $program_windows from the zip showed its window, read Qt's German beside it, and ended with status 0"
