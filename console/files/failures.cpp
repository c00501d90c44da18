// SPDX-License-Identifier: GPL-2.0-or-later
// How the failures that the systems report become error numbers: a plain table, the same on
// every system.
#include "console/files/failures.h"

#include "console/model/errors.h"

namespace console {

unsigned open_error(OpenFailure failure) {
    switch (failure) {
        case OpenFailure::folder_missing:
            return error_path_not_found;
        case OpenFailure::no_right:
        case OpenFailure::read_only_file:
        case OpenFailure::folder_of_that_name:
        case OpenFailure::read_only_medium:
        case OpenFailure::held_without_sharing:
            return error_permission_denied;
        case OpenFailure::drive_missing:
        case OpenFailure::drive_not_ready:
            return error_device_unavailable;
        case OpenFailure::invalid_name:
        case OpenFailure::other:
            return error_file_not_found;
    }
    return error_file_not_found;
}

unsigned write_error(WriteFailure failure) {
    switch (failure) {
        case WriteFailure::no_right:
        case WriteFailure::locked:
        case WriteFailure::read_only_medium:
            return error_permission_denied;
        case WriteFailure::disk_full:
        case WriteFailure::device_error:
        case WriteFailure::short_write:
        case WriteFailure::other:
            return error_path_file_access;
    }
    return error_path_file_access;
}

}  // namespace console
