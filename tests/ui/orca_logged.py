#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs Orca on the current desktop session as its launcher does, with a silent speech server
and a line-buffered debug log: each sentence is in the log, as a "SPEECH OUTPUT:" line, as soon
as Orca has said it.

Usage: orca_logged.py PREFERENCES_DIR LOG WAIT_SECONDS
PREFERENCES_DIR is Orca's private preferences folder, made if missing. Orca allows one of itself
per user on a machine; while another runs, this waits up to WAIT_SECONDS for it to end, then
exits 75 without starting.
"""
import ctypes
import os
import random
import shutil
import subprocess
import sys
import time

EX_TEMPFAIL = 75
PR_SET_NAME = 15


def set_process_name(name):
    ctypes.CDLL(None).prctl(PR_SET_NAME, name.encode(), 0, 0, 0)


def other_orcas():
    """Orca's own test: processes of this user named "orca", this one aside."""
    found = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                           stdout=subprocess.PIPE, text=True, check=False).stdout
    return [pid for pid in map(int, found.split()) if pid != os.getpid()]


def become_the_only_orca(wait):
    """Takes Orca's name once no other Orca runs. The name is taken before the last look, as
    Orca does, so that of two taking it at once each sees the other: both step back, and try
    again after a random pause."""
    end = time.monotonic() + wait
    while time.monotonic() < end:
        if other_orcas():
            time.sleep(0.5)
            continue
        set_process_name("orca")
        if not other_orcas():
            return True
        set_process_name("orca-waiting")
        time.sleep(random.uniform(0.2, 1.5))
    return False


def main():
    preferences, log, wait = sys.argv[1], sys.argv[2], float(sys.argv[3])
    if not become_the_only_orca(wait):
        print(f"orca_logged: another Orca of this user ran for all of {wait:.0f} s", file=sys.stderr)
        return EX_TEMPFAIL

    os.makedirs(preferences, exist_ok=True)
    shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), "silent_speech.py"), preferences)
    sys.dont_write_bytecode = True
    sys.path.insert(0, preferences)

    from orca import debug
    debug.debugLevel = debug.LEVEL_INFO
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(log, "w", buffering=1, encoding="utf-8")

    # Speech only: no braille display, which would be the machine's, not the session's, and no
    # sounds, which would need a sound device.
    from orca import orca
    orca.getSettingsManager().activate(preferences, {
        "speechServerFactory": "silent_speech",
        "enableBraille": False,
        "enableSound": False,
    })

    # Orca waits for events in a C main loop, and Python runs a signal's handler only when it
    # next runs Python code: without this tick, Orca's own handler for SIGTERM, which ends it
    # cleanly, would wait for the next event from the desktop, and that may never come.
    from gi.repository import GLib
    GLib.timeout_add(200, lambda: True)
    return orca.main()


if __name__ == "__main__":
    sys.exit(main())
