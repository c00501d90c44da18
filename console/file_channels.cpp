#include "console/file_channels.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "console/code_page.h"
#include "console/errors.h"

namespace console {

namespace {

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Hands every byte to the operating system, however many calls that takes.
unsigned write_all(int descriptor, std::string_view bytes) {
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

// Makes a freshly opened descriptor ready for writing from offset 0. The open did not wait for
// a device or a reader; the writes do. A file that is already empty is left alone, so a file
// that the open has just created is never touched again.
unsigned prepare(int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) < 0)
        return open_error(open_failure_of_errno(errno));
    struct stat status {};
    if (::fstat(descriptor, &status) < 0) return open_error(open_failure_of_errno(errno));
    if (!S_ISREG(status.st_mode) || status.st_size == 0) return 0;
    int result = 0;
    do result = ::ftruncate(descriptor, 0);
    while (result < 0 && errno == EINTR);
    return result < 0 ? open_error(open_failure_of_errno(errno)) : 0;
}

}  // namespace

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
            return error_permission_denied;
        case WriteFailure::disk_full:
        case WriteFailure::device_error:
        case WriteFailure::short_write:
        case WriteFailure::other:
            return error_path_file_access;
    }
    return error_path_file_access;
}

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

FileChannels::FileChannels(std::filesystem::path drive_c) {
    std::error_code ignored;
    auto absolute = std::filesystem::absolute(drive_c, ignored);
    drive_c_ = (absolute.empty() ? drive_c : absolute).lexically_normal();
}

FileChannels::~FileChannels() {
    close_all();
}

std::filesystem::path FileChannels::resolve(const Text& name, unsigned& error) const {
    error = 0;
    std::string_view rest(name);
    // Drive C is the only drive; its name, in either case, may stand before the path.
    if (rest.size() >= 2 && rest[1] == ':' && is_ascii_letter(rest[0])) {
        if (rest[0] != 'c' && rest[0] != 'C') error = error_device_unavailable;
        rest.remove_prefix(2);
    }
    if (error == 0 && rest.find('\0') != std::string_view::npos) error = error_file_not_found;

    // The folders below drive C's root, as the separators and the dots leave them.
    std::vector<std::string_view> components;
    while (!rest.empty()) {
        const auto end = rest.find_first_of("\\/");
        const auto component = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            if (!components.empty()) components.pop_back();
            continue;
        }
        components.push_back(component);
    }
    std::filesystem::path path = drive_c_;
    for (const auto component : components) path /= utf8_from_windows_1252(component);
    return path;
}

Text FileChannels::location(const Text& name) const {
    unsigned ignored = 0;
    return windows_1252_from_utf8(resolve(name, ignored).string());
}

bool FileChannels::written_whole(int file_number) const {
    const auto found = whole_.find(file_number);
    return found != whole_.end() && found->second;
}

unsigned FileChannels::open_output(const Text& name, int file_number) {
    if (file_number < 1) return error_bad_file_number;
    if (open_.contains(file_number)) return error_file_already_open;
    whole_[file_number] = false;
    unsigned error = 0;
    const auto path = resolve(name, error);
    if (error != 0) return error;

    // Without truncation: a file of that name stays as it is unless the open succeeds. Without
    // waiting: a device or a pipe that nobody reads fails the open instead of holding it.
    int descriptor = -1;
    do
        descriptor =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return open_error(open_failure_of_errno(errno));
    if (const unsigned failed = prepare(descriptor)) {
        ::close(descriptor);
        return failed;
    }
    open_[file_number] = descriptor;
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
    unsigned error = write_all(channel->second, text);
    if (error == 0 && end_record) error = write_all(channel->second, "\r\n");
    if (error != 0) whole_[file_number] = false;
    return error;
}

unsigned FileChannels::close(int file_number) {
    const auto channel = open_.find(file_number);
    if (channel == open_.end()) return 0;
    // A failed close can mean that written bytes never reached the medium; only the location
    // message learns of it, since a close raises nothing.
    if (::close(channel->second) < 0 && errno != EINTR) whole_[file_number] = false;
    open_.erase(channel);
    return 0;
}

void FileChannels::close_all() {
    while (!open_.empty()) close(open_.begin()->first);
}

}  // namespace console
