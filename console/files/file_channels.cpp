// SPDX-License-Identifier: GPL-2.0-or-later
// The file channels: numbers, open channels and whether each lost anything. The system's calls
// are in posix/files_posix.cpp and windows/files_windows.cpp.
#include "console/files/file_channels.h"

#include <system_error>

#include "console/files/os_files.h"
#include "console/model/errors.h"

namespace console {

FileChannels::FileChannels(std::filesystem::path drive_c) {
    std::error_code ignored;
    auto absolute = std::filesystem::absolute(drive_c, ignored);
    drive_c_ = (absolute.empty() ? drive_c : absolute).lexically_normal();
}

FileChannels::~FileChannels() {
    close_all();
}

Text FileChannels::location(const Text& name) const {
    if (const auto placed = placed_.find(name); placed != placed_.end()) return placed->second;
    return os_files::location(drive_c_, name);
}

bool FileChannels::written_whole(int file_number) const {
    const auto found = whole_.find(file_number);
    return found != whole_.end() && found->second;
}

unsigned FileChannels::open_output(const Text& name, int file_number) {
    if (file_number < 1) return error_bad_file_number;
    if (open_.contains(file_number)) return error_file_already_open;
    whole_[file_number] = false;
    os_files::Handle handle = 0;
    Text placed;
    const unsigned error = os_files::open_output(drive_c_, name, handle, placed);
    // The name is where this open put it, or failed to.
    if (placed.empty())
        placed_.erase(name);
    else
        placed_[name] = placed;
    if (error) return error;
    open_[file_number] = handle;
    whole_[file_number] = true;
    return 0;
}

unsigned FileChannels::print(int file_number, const Text& text, bool end_record) {
    const auto channel = open_.find(file_number);
    if (channel == open_.end()) {
        if (const auto whole = whole_.find(file_number); whole != whole_.end())
            whole->second = false;
        return error_bad_file_number;
    }
    unsigned error = os_files::write_all(channel->second, text);
    if (error == 0 && end_record) error = os_files::write_all(channel->second, "\r\n");
    if (error != 0) whole_[file_number] = false;
    return error;
}

unsigned FileChannels::close(int file_number) {
    const auto channel = open_.find(file_number);
    if (channel == open_.end()) return 0;
    // A failed close can mean that written bytes never reached the medium; only the location
    // message learns of it, since a close raises nothing.
    if (!os_files::close(channel->second)) whole_[file_number] = false;
    open_.erase(channel);
    return 0;
}

void FileChannels::close_all() {
    while (!open_.empty()) close(open_.begin()->first);
}

}  // namespace console
