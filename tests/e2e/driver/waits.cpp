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

}  // namespace e2e
