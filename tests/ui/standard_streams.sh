#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the real program on a private X server with some of its standard streams closed and
# without XDG_RUNTIME_DIR (as sudo -E may leave it), and expects its main window all the same.
# Qt warns of the missing folder on standard error: where that is closed, the warning must not
# go into whatever file took its place, such as the X connection.
# Usage: standard_streams.sh XWINDOWPROBE FRIMP
set -uo pipefail

probe=$1
program=$2

failed=0
for closed in "2>&-" "<&- >&-" "<&- >&- 2>&-"; do
    report=$(env -u XDG_RUNTIME_DIR xvfb-run -a -s "-screen 0 1280x1024x24" \
                 "$probe" --timeout 20 -- sh -c "exec \"\$0\" $closed" "$program")
    status=$?
    if ((status != 0)) || ! grep -qxF 'exit=0' <<<"$report"; then
        printf '%s\n' "$report"
        echo "standard_streams: with $closed the window did not come up, answer or close in time (probe status $status)" >&2
        failed=1
    fi
done
exit $failed
