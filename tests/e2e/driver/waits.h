// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The one patience of every wait, long enough for the slowest build (the sanitizers') on a
// busy machine. It is a fault stop, never a condition: every wait ends on its event, and only
// a program that never shows what the test waits for meets it.
inline constexpr Clock::duration patience = std::chrono::seconds(60);

inline Clock::time_point deadline_after(Clock::duration limit = patience) {
    return Clock::now() + limit;
}

// Blocks until one of the descriptors can be read, or the deadline; false at the deadline.
bool wait_readable(const std::vector<int>& fds, Clock::time_point deadline);
// Whether a descriptor can be read now, without waiting.
bool readable_now(int fd);

// Reads one line (without its end) from `fd` by `deadline`, keeping what follows it in
// `buffer`; none at the deadline, at the end of the file, or once `ends` (when not -1) is
// readable first.
std::optional<std::string> read_line(int fd, std::string& buffer, Clock::time_point deadline,
                                     int ends = -1);

// The entries created in a folder, and with `writes` also every write to a file in it, told
// by the kernel (inotify) as they come.
class FolderWatch {
public:
    explicit FolderWatch(const std::filesystem::path& folder, bool writes = false);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // The descriptor that becomes readable on such a change; `drain` empties it.
    int fd() const { return fd_; }
    void drain();

private:
    int fd_ = -1;
};

}  // namespace e2e
