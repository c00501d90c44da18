// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/waits.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <system_error>

namespace e2e {

bool wait_readable(const std::vector<int>& fds, Clock::time_point deadline) {
    std::vector<pollfd> polled;
    for (const int fd : fds) polled.push_back({fd, POLLIN, 0});
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        const int ready =
            ::poll(polled.data(), polled.size(),
                   static_cast<int>(std::min<long long>(left.count(), 24 * 3600 * 1000LL)));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "poll");
    }
}

bool readable_now(int fd) {
    pollfd ready{fd, POLLIN, 0};
    return ::poll(&ready, 1, 0) > 0;
}

FolderWatch::FolderWatch(const std::filesystem::path& folder, bool writes)
    : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    const std::uint32_t mask = IN_CREATE | IN_MOVED_TO | (writes ? IN_MODIFY : 0u);
    if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), mask) < 0)
        throw std::system_error(errno, std::generic_category(), "inotify " + folder.string());
}

FolderWatch::~FolderWatch() {
    ::close(fd_);
}

void FolderWatch::drain() {
    char events[4096];
    while (::read(fd_, events, sizeof events) > 0) {
    }
}

std::optional<std::string> read_line(int fd, std::string& buffer, Clock::time_point deadline,
                                     int ends) {
    for (;;) {
        if (const std::size_t end = buffer.find('\n'); end != std::string::npos) {
            std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd fds[2] = {{fd, POLLIN, 0}, {ends, POLLIN, 0}};
        const int ready = ::poll(fds, ends >= 0 ? 2 : 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        if (fds[0].revents) {
            char chunk[4096];
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got <= 0) return std::nullopt;
            buffer.append(chunk, static_cast<std::size_t>(got));
            continue;
        }
        if (ends >= 0 && fds[1].revents) return std::nullopt;
    }
}

}  // namespace e2e
