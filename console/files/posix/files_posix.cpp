// SPDX-License-Identifier: GPL-2.0-or-later
// The file channels' system calls on a POSIX system, where drive C is a folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "console/files/drive_c.h"
#include "console/files/file_channels.h"
#include "console/files/os_files.h"
#include "console/files/posix/errno_failures.h"
#include "console/model/code_page.h"

namespace console {

namespace {

int open_retrying(const std::filesystem::path& path, int flags) {
    int descriptor = -1;
    do descriptor = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// Makes a freshly opened descriptor ready for writing from offset 0. The open did not wait for
// a device or a reader; the writes do. A file that was there before is refused when nobody may
// write it, whoever runs the program (root's rights pass over the mode bits); an empty one is
// left alone, so a file that the open has just created is never touched again.
unsigned make_ready_for_writing(int descriptor, bool created) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) < 0)
        return open_error(open_failure_of_errno(errno));
    struct stat status {};
    if (::fstat(descriptor, &status) < 0) return open_error(open_failure_of_errno(errno));
    if (!S_ISREG(status.st_mode)) return 0;
    if (!created && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return open_error(OpenFailure::read_only_file);
    if (status.st_size == 0) return 0;
    int result = 0;
    do result = ::ftruncate(descriptor, 0);
    while (result < 0 && errno == EINTR);
    return result < 0 ? open_error(open_failure_of_errno(errno)) : 0;
}

}  // namespace

std::filesystem::path start_folder() {
    std::error_code error;
    auto folder = std::filesystem::current_path(error);
    if (!error) return folder;
    // The folder was removed after the start: the system still knows where it was, and every
    // page opened there then fails as in any missing folder.
    std::array<char, 4096> link{};
    const ssize_t length = ::readlink("/proc/self/cwd", link.data(), link.size() - 1);
    if (length <= 0) return "/";
    std::string where(link.data(), static_cast<std::size_t>(length));
    constexpr std::string_view removed = " (deleted)";
    if (where.ends_with(removed)) where.resize(where.size() - removed.size());
    return where;
}

namespace os_files {

unsigned open_output(const std::filesystem::path& drive_c, const Text& name, Handle& handle,
                     Text&) {
    unsigned error = 0;
    const auto path = resolve_on_drive_c(drive_c, name, error);
    if (error != 0) return error;

    // Without truncation: a file of that name stays as it is unless the open succeeds. Without
    // waiting: a device or a pipe that nobody reads fails the open instead of holding it. A new
    // file first, so that the checks below know a file that was there before.
    bool created = true;
    int descriptor = open_retrying(path, O_WRONLY | O_CREAT | O_EXCL);
    if (descriptor < 0 && errno == EEXIST) {
        created = false;
        descriptor = open_retrying(path, O_WRONLY);
        // Gone again, or a link to nowhere: create it as any missing file.
        if (descriptor < 0 && errno == ENOENT) {
            created = true;
            descriptor = open_retrying(path, O_WRONLY | O_CREAT);
        }
    }
    if (descriptor < 0) return open_error(open_failure_of_errno(errno));
    if (const unsigned failed = make_ready_for_writing(descriptor, created)) {
        ::close(descriptor);
        return failed;
    }
    handle = descriptor;
    return 0;
}

unsigned write_all(Handle handle, std::string_view bytes) {
    const int descriptor = static_cast<int>(handle);
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return write_error(write_failure_of_errno(errno));
        }
        if (written == 0) return write_error(WriteFailure::short_write);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

bool close(Handle handle) {
    return ::close(static_cast<int>(handle)) == 0 || errno == EINTR;
}

Text location(const std::filesystem::path& drive_c, const Text& name) {
    unsigned ignored = 0;
    return windows_1252_from_utf8(resolve_on_drive_c(drive_c, name, ignored).string());
}

}  // namespace os_files

}  // namespace console
