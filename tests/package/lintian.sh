#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# lintian.sh PACKAGE.deb: Debian's checker finds no error in the package; its warnings and
# notes are shown.
set -uo pipefail
output=$(lintian --fail-on error --display-info "$1" 2>&1)
status=$?
grep -v '^running with root privileges' <<<"$output"
exit $status
