#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# windows_installer.sh PACKAGE_DIR VERSION ROOT INSTALLER_RUN: the Windows installer that
# scripts/package made beside the .zip (when the tree has a Windows build). wixl checks none of
# Windows Installer's rules, so its tables are read back with msitools: a per-user package that
# asks for no elevation and shows no dialogs of its own, into LocalAppData\Programs\Personal
# Page, every component's key path in HKCU and its folders removed on uninstall, the Start
# menu shortcut to the program with its icon and Documents as working folder, the installed
# apps' name, publisher, version and icon, and the upgrade code that stays. Then a rebuild of
# the same version and a package of a higher version are made from the same files, and
# INSTALLER_RUN installs, runs, replaces and removes them under Wine.
set -euo pipefail
dir=$(realpath "$1") version=$2 root=$(realpath "$3") installer_run=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The installer's run reads the next version's package as a standard user.
chmod 755 "$work"
# msiinfo writes a table's binary columns into files beside it.
cd "$work"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The code by which every version finds the one before it: changing it would leave each
# user's older version installed beside the newer.
upgrade_code='{191A398F-9FD7-4D97-B73C-4B68207F9168}'

exe="$root/build/windows/app/personal_page.exe"
msi="$dir/personal-page-$version-windows-x64.msi"
if [ ! -f "$exe" ]; then
    # In CI the Windows build comes first (scripts/test): its absence is a failure there.
    [ "${CI:-}" = true ] && { fail "no Windows build in this tree ($exe)"; exit 1; }
    echo "No Windows build in this tree: no installer to check"
    exit 77
fi
[ -f "$msi" ] || { fail "no $msi"; exit 1; }

# A table's rows, tab-separated, without msiinfo's three lines of names, types and keys.
rows() { msiinfo export "$1" "$2" | tail -n +4 | tr -d '\r'; }
# Field N (from 1) of a tab-separated row, empty fields kept.
field() { awk -F'\t' -v n="$2" '{ print $n }' <<<"$1"; }
# The value of a property, or nothing.
property() { rows "$1" Property | awk -F'\t' -v name="$2" '$1 == name { print $2 }'; }
expect() {  # what, expected, actual
    [ "$2" = "$3" ] || fail "$1: \"$3\", not \"$2\""
}

# The summary: bit 8 of the word count says that the package needs no elevation; the
# template, a 64-bit package in English.
summary=$(msiinfo suminfo "$msi")
words=$(sed -n 's/^Source: \([0-9]*\).*/\1/p' <<<"$summary")
[ -n "$words" ] && (((words & 8) == 8)) || fail "the summary's word count $words asks for elevation"
grep -qx 'Template: x64;1033' <<<"$summary" || fail "the template is not x64;1033"

# Per user: nothing makes the installation every user's, and no dialogs of its own.
tables=$(msiinfo tables "$msi")
[ -z "$(property "$msi" ALLUSERS)" ] || fail "ALLUSERS is set: the package would be every user's"
[ -z "$(property "$msi" MSIINSTALLPERUSER)" ] || fail "MSIINSTALLPERUSER is set"
grep -qx Dialog <<<"$tables" && fail "the package has dialogs of its own"

# The installed apps' entry and the upgrade.
expect "ProductName" "Personal Page" "$(property "$msi" ProductName)"
expect "Manufacturer" "Personal Page maintainers" "$(property "$msi" Manufacturer)"
expect "ProductVersion" "$version" "$(property "$msi" ProductVersion)"
expect "UpgradeCode" "$upgrade_code" "$(property "$msi" UpgradeCode)"
icon=$(property "$msi" ARPPRODUCTICON)
rows "$msi" Icon | cut -f1 | grep -qxF "$icon" || fail "ARPPRODUCTICON \"$icon\" is no icon of the package"
# The row that finds the installed versions up to this one, this one included (512): a
# rebuild of the same version replaces it too. A newer one stops the installation.
rows "$msi" Upgrade | awk -F'\t' -v code="$upgrade_code" -v version="$version" '
    $1 == code && $2 == "" && $3 == version && int($5 / 512) % 2 == 1 &&
    $7 == "WIX_UPGRADE_DETECTED"' | grep -q . ||
    fail "no Upgrade row finds the versions of $upgrade_code up to $version, $version included"
rows "$msi" Upgrade | awk -F'\t' -v code="$upgrade_code" -v version="$version" '
    $1 == code && $2 == version && $3 == "" && $5 == 2 && $7 == "WIX_DOWNGRADE_DETECTED"' |
    grep -q . || fail "no Upgrade row finds the versions above $version"
rows "$msi" LaunchCondition | grep -q $'^NOT WIX_DOWNGRADE_DETECTED\t' ||
    fail "a newer version installed does not stop the installation"
rows "$msi" InstallExecuteSequence | cut -f1 | grep -qx RemoveExistingProducts ||
    fail "the installation removes no older version"

# The install folder: LocalAppData\Programs\Personal Page.
directories=$(rows "$msi" Directory)
parent_and_name() { awk -F'\t' -v id="$1" '$1 == id { print $2 "\t" $3 }' <<<"$directories"; }
expect "the program's folder" $'UserProgramsFolder\tPersonal Page' "$(parent_and_name INSTALLFOLDER)"
expect "its parent" $'LocalAppDataFolder\tPrograms' "$(parent_and_name UserProgramsFolder)"
expect "LocalAppData" $'TARGETDIR\t.' "$(parent_and_name LocalAppDataFolder)"

# The files: exactly those of the .zip, in the program's folder.
files=$(rows "$msi" File)
expect "the files" $'LICENSE.txt\nREADME.txt\npersonal_page.exe' "$(cut -f3 <<<"$files" | sort)"
components=$(rows "$msi" Component)
for component in $(cut -f2 <<<"$files" | sort -u); do
    expect "the folder of $component" INSTALLFOLDER \
        "$(awk -F'\t' -v c="$component" '$1 == c { print $3 }' <<<"$components")"
done
msiextract -C "$work/extracted" "$msi" >/dev/null
installed="$work/extracted/Programs/Personal Page"
[ -f "$installed/personal_page.exe" ] || { fail "msiextract found no Programs/Personal Page"; exit 1; }
cmp -s "$exe" "$installed/personal_page.exe" || fail "the installed .exe is not the Windows build's"
zip="$dir/personal-page-$version-windows-x64.zip"
unzip -q "$zip" -d "$work/zip"
for text in README.txt LICENSE.txt; do
    cmp -s "$work/zip/personal-page-$version/$text" "$installed/$text" ||
        fail "the installed $text is not the .zip's"
done

# Every component's key path is a value in HKCU (a per-user component's must be), and every
# folder that holds a component is removed, once empty, on uninstall.
registry=$(rows "$msi" Registry)
removed=$(rows "$msi" RemoveFile)
while read -r row; do
    component=$(field "$row" 1) directory=$(field "$row" 3) attributes=$(field "$row" 4)
    (((attributes & 4) == 4)) || fail "$component's key path is no registry value"
    root_key=$(awk -F'\t' -v key="$(field "$row" 6)" '$1 == key { print $2 }' <<<"$registry")
    expect "$component's key path's root (1 is HKCU)" 1 "$root_key"
    [ "$directory" = ProgramMenuFolder ] && continue
    awk -F'\t' -v d="$directory" '$4 == d && $3 == "" && $5 == 2' <<<"$removed" | grep -q . ||
        fail "$component's folder $directory stays after the uninstall"
done <<<"$components"
grep -q $'^UserProgramsFolder\t' <<<"$components" ||
    fail "no component removes LocalAppData\\Programs, which the installation may make"

# The Start menu shortcut: "Personal Page" to the installed program, with the program's icon,
# starting in Documents.
shortcut=$(rows "$msi" Shortcut | awk -F'\t' '$3 == "Personal Page"')
exe_id=$(awk -F'\t' '$3 == "personal_page.exe" { print $1 }' <<<"$files")
expect "the shortcut's folder" ProgramMenuFolder "$(field "$shortcut" 2)"
expect "the shortcut's target" "[#$exe_id]" "$(field "$shortcut" 5)"
expect "the shortcut's icon" "$icon" "$(field "$shortcut" 9)"
expect "the shortcut's icon index" 0 "$(field "$shortcut" 10)"
expect "the shortcut's working folder" PersonalFolder "$(field "$shortcut" 12)"
expect "PersonalFolder (Documents)" $'TARGETDIR\t.' "$(parent_and_name PersonalFolder)"

# The same files as a rebuild of this version and as a higher version (the third number one
# up), packages of their own: a rebuilt release and the next as the installed one meets them.
IFS=. read -r major minor patch <<<"$version"
next="$major.$minor.$((patch + 1))"
next_inputs="$work/next"
mkdir -p "$next_inputs"
cp "$installed"/* "$next_inputs/"
msiinfo extract "$msi" "Icon.$icon" >"$next_inputs/personal_page.ico"
next_msi="$work/personal-page-$next-windows-x64.msi"
rebuilt_msi="$work/rebuilt/personal-page-$version-windows-x64.msi"
mkdir "$work/rebuilt"
"$root/packaging/windows-msi" "$next" "$next_inputs" "$next_msi"
"$root/packaging/windows-msi" "$version" "$next_inputs" "$rebuilt_msi"
for other in "$next_msi" "$rebuilt_msi"; do
    expect "$other's UpgradeCode" "$upgrade_code" "$(property "$other" UpgradeCode)"
    [ "$(property "$other" ProductCode)" != "$(property "$msi" ProductCode)" ] ||
        fail "$other has the same product code: Windows would take it for the one installed"
done

[ $failed -eq 0 ] || exit 1
echo "Windows installer's tables: as expected"
"$installer_run" "$msi" "$version" "$rebuilt_msi" "$next_msi" "$next" "$next_inputs" \
    "$root/build/windows/tests/installed_view.exe"
