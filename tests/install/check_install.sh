#!/usr/bin/env bash
# Installs the build into a scratch folder and packs it as a .deb, then checks what a
# desktop and a package manager will see. Usage: check_install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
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
    desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "desktop entry invalid"
    grep -qx 'Categories=Utility;' "$root/usr/share/applications/$app.desktop" || fail "not in Utility"
    appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" || fail "metainfo invalid"
    grep -q '<screenshot' "$root/usr/share/metainfo/$app.metainfo.xml" || fail "no screenshot in metainfo"
    for size in 32 64 128 256; do
        local icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$app.png
        if [[ ! -f $icon ]]; then
            fail "no ${size}px icon"
        elif [[ $(png_size "$icon") != "${size}x${size}" ]]; then
            fail "${size}px icon is $(png_size "$icon")"
        fi
    done
}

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

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "install and package checks passed"
