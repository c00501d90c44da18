// SPDX-License-Identifier: GPL-2.0-or-later
// How Windows' error codes (GetLastError) read as the failures that the error numbers tell
// apart: plain tables, tested row by row in the Windows build.
#include "console/files/windows/windows_failures.h"

namespace console {

namespace {

// The Windows error codes that the tables name, as the system documents them.
namespace windows {
constexpr unsigned long path_not_found = 3;
constexpr unsigned long access_denied = 5;
constexpr unsigned long invalid_drive = 15;
constexpr unsigned long write_protect = 19;
constexpr unsigned long not_ready = 21;
constexpr unsigned long sharing_violation = 32;
constexpr unsigned long lock_violation = 33;
constexpr unsigned long handle_disk_full = 39;
constexpr unsigned long disk_full = 112;
constexpr unsigned long invalid_name = 123;
constexpr unsigned long user_mapped_file = 1224;
}  // namespace windows

}  // namespace

OpenFailure open_failure_of_windows_error(unsigned long error_code) {
    switch (error_code) {
        case windows::path_not_found:
            return OpenFailure::folder_missing;
        case windows::access_denied:
            // A folder of that name and a read-only file give the same code.
            return OpenFailure::no_right;
        case windows::write_protect:
            return OpenFailure::read_only_medium;
        case windows::sharing_violation:
        case windows::lock_violation:
        case windows::user_mapped_file:
            // Another process holds the file, or a view of it that emptying it would cut.
            return OpenFailure::held_without_sharing;
        case windows::invalid_drive:
            return OpenFailure::drive_missing;
        case windows::not_ready:
            return OpenFailure::drive_not_ready;
        case windows::invalid_name:
            return OpenFailure::invalid_name;
        default:
            return OpenFailure::other;
    }
}

WriteFailure write_failure_of_windows_error(unsigned long error_code) {
    switch (error_code) {
        case windows::access_denied:
            return WriteFailure::no_right;
        case windows::write_protect:
            return WriteFailure::read_only_medium;
        case windows::lock_violation:
            return WriteFailure::locked;
        case windows::handle_disk_full:
        case windows::disk_full:
            return WriteFailure::disk_full;
        default:
            return WriteFailure::other;
    }
}

}  // namespace console
