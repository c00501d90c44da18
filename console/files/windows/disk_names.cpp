// SPDX-License-Identifier: GPL-2.0-or-later
// Which page names reach a file on a disk, judged from the full path the system made of them.
#include "console/files/windows/disk_names.h"

#include <string_view>

namespace console {

namespace {

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The Win32 device namespace: "\\.\nul", "\\.\COM1", "\\.\pipe\...".
bool is_device_path(std::string_view path) {
    return path.starts_with("\\\\.\\") || path.starts_with("//./");
}

// True when the only ":" of the path is its drive's, right after the drive letter.
bool colon_only_after_drive(std::string_view path) {
    // The literal form "\\?\c:\..." keeps its drive after the prefix.
    if (path.starts_with("\\\\?\\")) path.remove_prefix(4);
    if (path.size() >= 2 && path[1] == ':' && is_ascii_letter(path[0])) path.remove_prefix(2);
    return path.find(':') == std::string_view::npos;
}

}  // namespace

bool names_disk_file(const Text& name, const Text& full_path) {
    if (is_device_path(full_path) || is_device_path(name)) return false;
    if (!colon_only_after_drive(name)) return false;
    return full_path.empty() || colon_only_after_drive(full_path);
}

}  // namespace console
