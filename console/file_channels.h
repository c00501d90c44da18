#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "console/text.h"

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
    no_right,  // The system refuses the write for lack of access.
    locked,    // A lock held elsewhere covers the bytes.
    disk_full,
    device_error,  // The medium failed.
    short_write,   // Fewer bytes taken than given, with no reason reported.
    other,
};

// The error number each failure raises.
unsigned open_error(OpenFailure failure);
unsigned write_error(WriteFailure failure);
// How a POSIX system's error codes (errno) read as those failures.
OpenFailure open_failure_of_errno(int error_code);
WriteFailure write_failure_of_errno(int error_code);
// How Windows' error codes (GetLastError) read as those failures.
OpenFailure open_failure_of_windows_error(unsigned long error_code);
WriteFailure write_failure_of_windows_error(unsigned long error_code);

// The folder the program was started in, or where it was if it has been removed since.
std::filesystem::path start_folder();

// The file channels: files opened for output and addressed by file number. Each operation
// returns the error number it raises, 0 on success. Nothing is buffered: every byte is handed
// to the operating system before an operation returns. On a POSIX system names are resolved on
// drive C, the folder given at construction; on Windows drive C is the real one.
class FileChannels {
public:
    explicit FileChannels(std::filesystem::path drive_c);
    ~FileChannels();
    FileChannels(const FileChannels&) = delete;
    FileChannels& operator=(const FileChannels&) = delete;

    unsigned open_output(const Text& name, int file_number);
    unsigned print(int file_number, const Text& text, bool end_record);
    unsigned close(int file_number);
    void close_all();

    const std::filesystem::path& drive_c() const { return drive_c_; }

    // The name's full path as the screen shows it, in the system's code page.
    Text location(const Text& name) const;
    // Whether the last open on the number succeeded and every write to that channel since.
    bool written_whole(int file_number) const;

private:
    std::filesystem::path drive_c_;
    std::map<int, std::intptr_t> open_;  // File number to the operating system's handle.
    std::map<int, bool> whole_;          // File number to whether its channel lost nothing so far.
};

}  // namespace console
