// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/driver/processes.h"

namespace e2e {

// One of the driver's helper processes that takes requests and gives answers over a socket of
// sequenced packets, a message each way at a time (the keyboard's, the pointer's, the
// clipboard's, the screen copy's).
class HelperLink {
public:
    // Runs `argv` (its program and the user it runs as) with `environment`, the number of its
    // end of the socket added to argv, then `after`; its standard error goes to `stderr_file`.
    HelperLink(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::filesystem::path& stderr_file,
               const std::vector<std::string>& after = {});
    ~HelperLink();
    HelperLink(const HelperLink&) = delete;
    HelperLink& operator=(const HelperLink&) = delete;

    Child& process() { return helper_; }
    // The driver's end of the socket, for a helper whose messages carry descriptors.
    int fd() const { return driver_; }
    // Sends one message; throws when the helper has gone.
    void send(const std::string& message);
    // The helper's next message, waited for until the deadline; none when the helper ended, or
    // one of `ends` became readable, or the deadline passed first.
    std::optional<std::string> answer(Clock::time_point deadline = deadline_after(),
                                      const std::vector<int>& ends = {});
    // Sends a request and waits for its answer; throws unless it is `expected`.
    void ask(const std::string& request, const std::string& expected);

private:
    int driver_ = -1;  // The driver's end of the socket.
    Child helper_;
};

// Bytes as the helpers' lines carry them: two hex digits each.
std::string hex_of(const std::string& bytes);
std::string bytes_of_hex(const std::string& hex);

}  // namespace e2e
