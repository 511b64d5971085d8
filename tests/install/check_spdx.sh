#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every tracked source file names its licence in its first comment, as an
# "SPDX-License-Identifier: MIT" line: C++ (.cpp, .h), Windows resource scripts (.rc), CMake
# (CMakeLists.txt, .cmake), shell (.sh, and scripts whose first line runs bash or sh) and Python
# (.py). The first comment is the block of comment lines at the top of the file, after a "#!"
# line if there is one.
# Usage: check_spdx.sh SOURCE_DIR
set -euo pipefail
cd "$1"

missing=0
while IFS= read -r -d '' file; do
    case $file in
        *.cpp | *.h | *.rc) comment='^[[:space:]]*(//|/\*|\*)' ;;
        CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | *.py) comment='^[[:space:]]*#' ;;
        *)
            head -n1 "$file" | grep -qE '^#!.*\b(bash|sh|python3?)\b' || continue
            comment='^[[:space:]]*#' ;;
    esac
    if ! COMMENT=$comment awk '
        NR == 1 && /^#!/ { next }
        $0 !~ ENVIRON["COMMENT"] { exit }
        /SPDX-License-Identifier: MIT/ { found = 1; exit }
        END { exit !found }' "$file"; then
        echo "no SPDX-License-Identifier: MIT in the first comment of $file"
        missing=$((missing + 1))
    fi
done < <(git ls-files -z)

if ((missing)); then
    echo "$missing file(s) without a licence line"
    exit 1
fi
echo "every source file names its licence"
