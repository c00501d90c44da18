// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace console {

// The failures of an open that the error numbers tell apart, whatever system reports them.
enum class OpenFailure {
    folder_missing,        // A folder on the path does not exist, or is a file.
    no_right,              // No right to create or write the file.
    read_only_file,        // A file of that name that may not be written.
    folder_of_that_name,   // The name is that of a folder.
    read_only_medium,      // The medium is write-protected.
    held_without_sharing,  // Another process holds the file and shares no writing.
    drive_missing,         // The drive does not exist.
    drive_not_ready,       // The drive or device is there but not ready.
    invalid_name,          // The system rejects the name itself.
    other,
};

// The failures of a write that the error numbers tell apart.
enum class WriteFailure {
    no_right,          // The system refuses the write for lack of access.
    locked,            // A lock held elsewhere covers the bytes.
    read_only_medium,  // The medium became write-protected after the open.
    disk_full,
    device_error,  // The medium failed.
    short_write,   // Fewer bytes taken than given, with no reason reported.
    other,
};

// The error number each failure raises.
unsigned open_error(OpenFailure failure);
unsigned write_error(WriteFailure failure);

}  // namespace console
