#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a program under the named locale alone, as a user set up for that language runs it: the
# locale made for the run in a private folder, as locale-gen makes it for the system, and no other
# language setting of the caller's.
# Usage: in_locale.sh LOCALE PROGRAM [ARGUMENT...]   (LOCALE: de_DE.UTF-8, C.UTF-8, ...)
set -uo pipefail
locale=$1
shift

for variable in LANGUAGE LC_ALL LC_CTYPE LC_MESSAGES LC_NUMERIC LC_TIME LC_COLLATE LC_MONETARY \
                LC_PAPER LC_NAME LC_ADDRESS LC_TELEPHONE LC_MEASUREMENT LC_IDENTIFICATION; do
    unset "$variable"
done

if [[ $locale != C.* ]]; then
    folder=$(mktemp -d) || exit 1
    trap 'rm -rf "$folder"' EXIT
    # localedef also fails on mere warnings; what counts is whether the locale was made.
    localedef --inputfile "${locale%%.*}" --charmap "${locale#*.}" "$folder/$locale" 2>/dev/null
    if [[ ! -f $folder/$locale/LC_CTYPE ]]; then
        echo "in_locale.sh: could not make the locale $locale (Debian package locales)" >&2
        exit 1
    fi
    export LOCPATH=$folder
fi

LANG=$locale "$@"
