# SPDX-License-Identifier: MIT
# Pieces of a private desktop session for the desktop tests, sourced by them: an X server, a
# D-Bus session bus, and whatever else a test starts through `start` (a compositor, the program).
# When the test exits, every process started so goes, with all of its children (services the
# bus started, the accessibility bus), and so does the scratch folder. Sets `scratch`, a private
# HOME and XDG_RUNTIME_DIR, so nothing is written outside it.
# The sourcing script sets `test_name` first.

scratch=$(mktemp -d)
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
started=()

# A process's descendants, deepest first.
descendants() {
    local child
    for child in $(ps -o pid= --ppid "$1"); do
        descendants "$child"
        echo "$child"
    done
}

stop_session() {
    local i pid
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        pid=${started[i]}
        kill $(descendants "$pid") "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$scratch"
}
trap stop_session EXIT

# Fails the test, with the end of every log the session wrote.
fail() {
    echo "$test_name: $*" >&2
    local log
    for log in "$scratch"/*.log; do
        [[ -s $log ]] || continue
        echo "--- ${log##*/}" >&2
        tail -n 15 "$log" >&2
    done
    exit 1
}

# Runs the command again and again until it succeeds, for at most the given number of seconds.
wait_for() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    until "$@"; do
        ((SECONDS < end)) || return 1
        sleep 0.1
    done
}

# Starts a process in the background and notes it for stopping; its output goes to NAME.log.
start() {
    local name=$1
    shift
    "$@" >"$scratch/$name.log" 2>&1 &
    started+=($!)
}

# An X server on a free display, which it picks itself, so that tests running side by side never
# share one, with one screen of the given size (1280x1024 unless said); exports DISPLAY.
start_x_server() {
    local number=$scratch/display
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp 3>"$number" >"$scratch/xvfb.log" 2>&1 &
    started+=($!)
    wait_for 20 test -s "$number" || fail "no X server could be started"
    DISPLAY=":$(head -n 1 "$number")"
    export DISPLAY
}

# A D-Bus session bus of our own; exports DBUS_SESSION_BUS_ADDRESS. Services it starts on
# demand, such as the accessibility bus, are its children.
start_session_bus() {
    local address=$scratch/bus-address
    dbus-daemon --session --nofork --print-address=3 3>"$address" >"$scratch/dbus.log" 2>&1 &
    started+=($!)
    wait_for 20 test -s "$address" || fail "the D-Bus session bus did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$address")
    export DBUS_SESSION_BUS_ADDRESS
}
