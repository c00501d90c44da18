#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# depends.sh PACKAGE.deb: the package depends on the libraries the program links (read by
# dpkg-shlibdeps) and on what it loads at run time (libdecor's cairo plugin, the compose
# tables), and on no SDL.
set -euo pipefail
deb=$1
depends=$(dpkg-deb -f "$deb" Depends)
failed=0
for package in libxcb1 libxkbcommon0 libwayland-client0 libwayland-cursor0 libdecor-0-0 \
    libdecor-0-plugin-1-cairo libx11-data libsystemd0; do
    grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || { echo "FAIL: no $package in Depends: $depends"; failed=1; }
done
if grep -qi "sdl" <<<"$depends"; then
    echo "FAIL: the package still depends on SDL: $depends"
    failed=1
fi
[ $failed -eq 0 ] && echo "Depends: $depends"
exit $failed
