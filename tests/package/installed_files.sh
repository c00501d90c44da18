#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# installed_files.sh PACKAGE.deb ID: the package holds exactly the files of an installed desktop
# program, each valid by its own format's checker: the menu entry (desktop-file-validate), the
# metainfo (appstreamcli, offline), the icons (PNG of their folder's size), the manual page
# (formatted without a warning) and the copyright file.
set -euo pipefail
deb=$1 id=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

expected=(
    usr/bin/personal_page
    "usr/share/applications/$id.desktop"
    "usr/share/metainfo/$id.metainfo.xml"
    usr/share/man/man1/personal_page.1.gz
    usr/share/doc/personal-page/copyright
    usr/share/doc/personal-page/changelog.gz
)
for size in 16 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f -printf '%P\n' | sort) ||
    fail "the package's files differ from the list above (< expected, > packed)"

for size in 16 32 48 64 128 256; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$icon" ] || continue
    file -b "$icon" | grep -q "^PNG image data, $size x $size," ||
        fail "$icon is not a $size x $size PNG: $(file -b "$icon")"
done

desktop="$root/usr/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=personal_page' "$desktop" || fail "Exec must start the program with no field code"
grep -qx "Icon=$id" "$desktop" || fail "Icon must name the installed icons"
grep -qx 'Terminal=false' "$desktop" || fail "Terminal=false"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "appstreamcli validate"
grep -q '<screenshot' "$root/usr/share/metainfo/$id.metainfo.xml" || fail "no screenshot entry"

warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man1/personal_page.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page formats with warnings: $warnings"
page=$(MANWIDTH=80 man -l "$root/usr/share/man/man1/personal_page.1.gz" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION QUESTIONS KEYS "WHERE THE PAGE GOES" "ERROR REPORT" \
    "EXIT STATUS"; do
    grep -qx "$section" <<<"$page" || fail "the manual page has no section $section"
done

# The libraries the program links, as dpkg-shlibdeps found them, and the compose tables that
# xkbcommon reads at run time.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libxcb1 libxcb-shm0 libxcb-xkb1 libxcb-randr0 libxkbcommon0 libxkbcommon-x11-0 \
    libx11-data; do
    grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends names no $package: $depends"
done

[ $failed -eq 0 ] && echo "installed files: all ${#expected[@]} present and valid"
exit $failed
