// SPDX-License-Identifier: GPL-2.0-or-later
// How a POSIX system's error codes (errno) read as the failures that the error numbers tell
// apart: plain tables, tested row by row.
#include "console/files/posix/errno_failures.h"

#include <cerrno>

namespace console {

OpenFailure open_failure_of_errno(int error_code) {
    switch (error_code) {
        case ENOENT:
        case ENOTDIR:
            return OpenFailure::folder_missing;
        case EACCES:
        case EPERM:
            return OpenFailure::no_right;
        case EISDIR:
            return OpenFailure::folder_of_that_name;
        case EROFS:
            return OpenFailure::read_only_medium;
        case ETXTBSY:
        case EWOULDBLOCK:
            return OpenFailure::held_without_sharing;
        case ENODEV:
            return OpenFailure::drive_missing;
        case ENXIO:
        case ENOMEDIUM:
            return OpenFailure::drive_not_ready;
        case ENAMETOOLONG:
        case EINVAL:
        case EILSEQ:
            return OpenFailure::invalid_name;
        default:
            return OpenFailure::other;
    }
}

WriteFailure write_failure_of_errno(int error_code) {
    switch (error_code) {
        case EACCES:
        case EPERM:
            return WriteFailure::no_right;
        case EWOULDBLOCK:
            return WriteFailure::locked;
        case ENOSPC:
        case EDQUOT:
            return WriteFailure::disk_full;
        case EIO:
            return WriteFailure::device_error;
        default:
            return WriteFailure::other;
    }
}

}  // namespace console
