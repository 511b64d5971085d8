#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a test program on a private X server of its own, with one screen of the given size, and a
# private D-Bus session bus (xfwm4 reads its settings through it, and the GNOME ones want it to
# write theirs); the program starts whatever window manager it needs itself.
# Usage: window_manager.sh WxH PROGRAM
set -uo pipefail
screen=$1
shift

test_name=window_manager
source "$(dirname "$0")/session.sh"
start_x_server "$screen"
start_session_bus

QT_QPA_PLATFORM=xcb "$@"
