#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# depends.sh PACKAGE.deb: the package depends on the libraries the program links (read by
# dpkg-shlibdeps: XCB and its extensions, xkbcommon, wayland-client and wayland-cursor) and on
# what it reads at run time (the compose tables), and on neither SDL nor libdecor: the
# program draws its Wayland window's frame itself.
set -euo pipefail
deb=$1
depends=$(dpkg-deb -f "$deb" Depends)
failed=0
for package in libxcb1 libxcb-shm0 libxcb-xkb1 libxkbcommon0 libxkbcommon-x11-0 \
    libwayland-client0 libwayland-cursor0 libx11-data libsystemd0; do
    grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || { echo "FAIL: no $package in Depends: $depends"; failed=1; }
done
for refused in sdl libdecor cairo; do
    if grep -qi "$refused" <<<"$depends"; then
        echo "FAIL: the package depends on $refused: $depends"
        failed=1
    fi
done
[ $failed -eq 0 ] && echo "Depends: $depends"
exit $failed
