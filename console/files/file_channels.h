// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "console/model/text.h"

namespace console {

// The folder the program was started in, or where it was if it has been removed since.
std::filesystem::path start_folder();

// The file channels: files opened for output and addressed by file number. Each operation
// returns the error number it raises, 0 on success. Nothing is buffered: every byte is handed
// to the operating system before an operation returns. On a POSIX system names are resolved on
// drive C, the folder given at construction; on Windows drive C is the real one, and a new page
// that its root refuses goes to the user's Documents folder.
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

    // The name's full path as the screen shows it, in the system's code page: where its last
    // open created it, when the system put it elsewhere than the name says.
    Text location(const Text& name) const;
    // Whether the last open on the number succeeded and every write to that channel since.
    bool written_whole(int file_number) const;

private:
    std::filesystem::path drive_c_;
    std::map<int, std::intptr_t> open_;  // File number to the operating system's handle.
    std::map<int, bool> whole_;          // File number to whether its channel lost nothing so far.
    std::map<Text, Text> placed_;        // Name to where the system created it instead.
};

}  // namespace console
