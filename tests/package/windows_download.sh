#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# windows_download.sh PACKAGE_DIR VERSION ROOT: the downloads that scripts/package made beside
# the Debian package. The source archive holds exactly the tracked files of ROOT's git tree.
# The Windows .zip (made when the tree has a Windows build) holds exactly the program as that
# build made it, README.txt and LICENSE.txt with Windows' line ends, the licence's GPL-2 text
# and the notices of the libraries linked in.
set -euo pipefail
dir=$1 version=$2 root=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

archive="$dir/personal-page-$version.tar.gz"
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
    [ -f "$archive" ] || fail "no source archive $archive"
    if [ -f "$archive" ]; then
        diff <(git -C "$root" ls-files | sed "s|^|personal-page-$version/|" | sort) \
            <(tar -tzf "$archive" | grep -v '/$' | sort) ||
            fail "the source archive's files differ from the tracked files (< tracked, > packed)"
        tar -xzf "$archive" -C "$work" "personal-page-$version/CMakeLists.txt"
        cmp -s "$root/CMakeLists.txt" "$work/personal-page-$version/CMakeLists.txt" ||
            fail "the source archive's CMakeLists.txt is not the tree's"
    fi
fi

exe="$root/build/windows/app/personal_page.exe"
zip="$dir/personal-page-$version-windows-x64.zip"
if [ ! -f "$exe" ]; then
    # In CI the Windows build comes first (scripts/test): its absence is a failure there.
    [ "${CI:-}" = true ] && fail "no Windows build in this tree ($exe)"
    echo "No Windows build in this tree: no .zip to check"
    [ $failed -eq 0 ] && exit 77
    exit 1
fi
[ -f "$zip" ] || { fail "no $zip"; exit 1; }
folder="personal-page-$version"
diff <(printf '%s\n' "$folder/LICENSE.txt" "$folder/README.txt" "$folder/personal_page.exe") \
    <(unzip -Z1 "$zip" | grep -v '/$' | sort) ||
    fail "the .zip's files differ from the list (< expected, > packed)"
unzip -q "$zip" -d "$work"
cmp -s "$exe" "$work/$folder/personal_page.exe" || fail "the .exe is not the Windows build's"

for text in README.txt LICENSE.txt; do
    file="$work/$folder/$text"
    [ -s "$file" ] || { fail "$text is empty"; continue; }
    lines=$(wc -l <"$file")
    crlf=$(grep -c $'\r$' "$file" || true)
    [ "$lines" -eq "$crlf" ] || fail "$text: $crlf of $lines lines end in CR LF"
done
readme=$(tr -d '\r' <"$work/$folder/README.txt")
for phrase in "double-click personal_page.exe" 'C:\<name>.html' "root folder of drive C" \
    "error 70" "into your Documents folder instead" "personal-page-$version.tar.gz"; do
    grep -qF "$phrase" <<<"$readme" || fail "README.txt does not say \"$phrase\""
done
licence=$(tr -d '\r' <"$work/$folder/LICENSE.txt")
# The GPL-2 text whole, line for line.
gpl_lines=$(wc -l <"$root/LICENSE")
start=$(grep -nxF -m1 "$(head -n 1 "$root/LICENSE")" <<<"$licence" | cut -d: -f1 || true)
if [ -z "$start" ]; then
    fail "LICENSE.txt lacks the GPL-2 text"
else
    sed -n "${start},$((start + gpl_lines - 1))p" <<<"$licence" | cmp -s - "$root/LICENSE" ||
        fail "LICENSE.txt holds the GPL-2 text changed"
fi
for phrase in "GNU GENERAL PUBLIC LICENSE" "Version 2, June 1991" \
    "GCC RUNTIME LIBRARY EXCEPTION" "Version 3.1, 31 March 2009" \
    "requirements of the license of GCC." "winpthreads" "Copyright (c) 2011-2016 mingw-w64 project" \
    "Permission is hereby granted, free of charge" "Lockless Inc." \
    "personal-page-$version.tar.gz"; do
    grep -qF "$phrase" <<<"$licence" || fail "LICENSE.txt does not hold \"$phrase\""
done

[ $failed -eq 0 ] && echo "Windows download and source archive: as expected"
exit $failed
