#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch folder and packs it as a .deb, then checks what a
# desktop and a package manager will see. Usage: check_install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)

# The package is made from a release build: only optimised code gets the C library's checked
# functions (_FORTIFY_SOURCE), and lintian wants them.
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
case $build_type in
    Release | RelWithDebInfo | MinSizeRel) ;;
    *) echo "skipped: packages are made from release builds, and this one is '$build_type'"
       exit 77 ;;
esac
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
app=org.frimp.Frimp
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# PNG width and height, from the IHDR chunk.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }

check_tree() {  # ROOT: the folder that holds usr/
    local root=$1
    [[ -x $root/usr/bin/frimp ]] || fail "usr/bin/frimp missing or not executable"
    # Its libraries are found where the system's loader looks, not beside the program.
    readelf --dynamic "$root/usr/bin/frimp" | grep -E '\((RPATH|RUNPATH)\)' &&
        fail "usr/bin/frimp has a library search path of its own"
    desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "desktop entry invalid"
    grep -qx 'Categories=Utility;' "$root/usr/share/applications/$app.desktop" || fail "not in Utility"
    # The one remark allowed is about the capitals in the id, which is the desktop entry's name.
    local metainfo=$root/usr/share/metainfo/$app.metainfo.xml remarks
    remarks=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || fail "metainfo invalid"
    remarks=$(grep -E '^[EWIP]: ' <<<"$remarks" | grep -v ': cid-contains-uppercase-letter ' || true)
    [[ -z $remarks ]] || fail "metainfo remarks: $remarks"
    # Its newest release is the newest in CHANGELOG.md, and the version the program reports.
    local released
    released=$(grep -o -m1 '<release version="[^"]*" date="[^"]*"' "$metainfo" |
               sed 's/.*version="\([^"]*\)" date="\([^"]*\)"/\1 \2/')
    [[ $released == "$changelog_release" ]] ||
        fail "metainfo's newest release '$released', CHANGELOG.md's '$changelog_release'"
    local reported
    reported=$(timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/frimp" --version 2>&1 || true)
    [[ $reported == "frimp ${changelog_release% *}" ]] ||
        fail "frimp --version says '$reported', CHANGELOG.md '$changelog_release'"
    grep -q '<screenshot' "$root/usr/share/metainfo/$app.metainfo.xml" || fail "no screenshot in metainfo"
    for size in 16 24 32 48 64 128 256; do
        local icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$app.png
        if [[ ! -f $icon ]]; then
            fail "no ${size}px icon"
        elif [[ $(png_size "$icon") != "${size}x${size}" ]]; then
            fail "${size}px icon is $(png_size "$icon")"
        fi
    done
}

# "VERSION DATE" of the newest release in CHANGELOG.md.
changelog_release=$(sed -n '/^## \[/{s/^## \[\([^]]*\)\] - \([0-9-]*\)$/\1 \2/p;q}' "$source/CHANGELOG.md")

echo "== cmake --install"
DESTDIR="$scratch/installed" cmake --install "$build" --prefix /usr >/dev/null
check_tree "$scratch/installed"

echo "== cpack"
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null)
deb=$(ls "$scratch"/frimp_*.deb)
dpkg-deb -x "$deb" "$scratch/unpacked"
check_tree "$scratch/unpacked"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in libqt6core6 libqt6gui6 libqt6widgets6; do
    [[ $depends == *"$package"* ]] || fail "Depends lacks $package"
done
[[ $(dpkg-deb -f "$deb" Package) == frimp ]] || fail "package is not named frimp"
# Every dependency must be one apt can satisfy from Debian's archive.
apt-get install --simulate --no-install-recommends "$deb" >/dev/null || fail "apt cannot install the package"

# Lintian, at every level it has, must find nothing. No tag is suppressed: those that only an
# official Debian upload can satisfy concern the source package and the .changes file (an
# upload closing its ITP bug, signatures, debian/ files), which CPack does not make, so they
# do not come up for a binary package checked alone. (Lintian tells root that running it as
# root is not recommended; that remark is dropped.)
echo "== lintian"
lintian --pedantic --display-info --display-experimental \
        --fail-on error,warning,info,pedantic,experimental "$deb" \
        2> >(grep -v 'running with root privileges is not recommended' >&2) ||
    fail "lintian finds fault with the package (above)"

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "install and package checks passed"
