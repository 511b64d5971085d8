#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program in a Wayland session: weston's headless compositor on a runtime folder of its
# own. The program's protocol log (WAYLAND_DEBUG) shows what it asked of the compositor and what
# the compositor answered: the main window must be mapped on the output under the desktop
# entry's app id, and the about box, opened over AT-SPI as a screen reader would, must be a
# child window of the main window.
# Usage: wayland.sh FRIMP DESKTOP_ENTRY
set -uo pipefail
test_name=wayland
program=$1
desktop_entry=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"
unset DISPLAY

client() { /usr/bin/python3 "$here/atspi_client.py" "$frimp_pid" "$@" 2>>"$scratch/client.log"; }
protocol=$scratch/frimp.log

# The toplevel window titled $1: prints "SURFACE TOPLEVEL", the ids of its wl_surface and
# xdg_toplevel, once the program has made it.
toplevel() {
    local title=$1 toplevel surface xdg_surface
    toplevel=$(sed -n "s/.*-> xdg_toplevel@\([0-9]*\)\.set_title(\"$title\")$/\1/p" "$protocol" | tail -n 1)
    [[ -n $toplevel ]] || return 1
    xdg_surface=$(sed -n "s/.*-> xdg_surface@\([0-9]*\)\.get_toplevel(new id xdg_toplevel@$toplevel)$/\1/p" \
        "$protocol" | tail -n 1)
    surface=$(sed -n "s/.*-> xdg_wm_base@[0-9]*\.get_xdg_surface(new id xdg_surface@$xdg_surface, wl_surface@\([0-9]*\))$/\1/p" \
        "$protocol" | tail -n 1)
    [[ -n $surface ]] && echo "$surface $toplevel"
}
# Whether the compositor has put a surface on an output: it is shown.
entered() { grep -q "] wl_surface@$1\.enter(wl_output@" "$protocol"; }

# Wayland desktops match a window to the entry whose file name is its app id.
app_id=$(basename "$desktop_entry" .desktop)

socket=frimp-test
start weston weston --backend=headless-backend.so --use-pixman --socket="$socket" \
    --width=1280 --height=1024 --idle-time=0 --no-config
wait_for 30 test -S "$XDG_RUNTIME_DIR/$socket" || fail "weston did not start"

start_session_bus
WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    start frimp "$program"
frimp_pid=${started[-1]}

wait_for 30 toplevel 'Frimp v1\.0' >/dev/null || fail "the program made no main window"
read -r main_surface main_toplevel < <(toplevel 'Frimp v1\.0')
wait_for 30 entered "$main_surface" || fail "the compositor never showed the main window"
grep -q -- "-> xdg_toplevel@$main_toplevel\.set_app_id(\"$app_id\")$" "$protocol" ||
    fail "the main window's app id is not $app_id: $(grep -o 'set_app_id(.*)' "$protocol")"

client open-about || fail "the about box reads wrong: $(cat "$scratch/client.log")"
wait_for 30 toplevel 'About Frimp v1\.0' >/dev/null || fail "the program made no about box window"
read -r about_surface about_toplevel < <(toplevel 'About Frimp v1\.0')
wait_for 30 entered "$about_surface" || fail "the compositor never showed the about box"
grep -q -- "-> xdg_toplevel@$about_toplevel\.set_parent(xdg_toplevel@$main_toplevel)$" "$protocol" ||
    fail "the about box is not a child window of the main window"

client close-about || fail "the about box did not close: $(cat "$scratch/client.log")"
kill -0 "$frimp_pid" 2>/dev/null || fail "the program ended"
echo "wayland: main window shown as $app_id, about box shown as its child window"
