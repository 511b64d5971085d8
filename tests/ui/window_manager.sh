#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a test program on a private X server of its own, with one screen of the given size; the
# program starts whatever window manager it needs itself. Usage: window_manager.sh WxH PROGRAM
set -uo pipefail
screen=$1
shift

test_name=window_manager
source "$(dirname "$0")/session.sh"
start_x_server "$screen"

QT_QPA_PLATFORM=xcb "$@"
