// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/helper_link.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "tests/e2e/helpers/hex_text.h"

namespace e2e {

HelperLink::HelperLink(const std::vector<std::string>& argv,
                       const std::vector<std::string>& environment,
                       const std::filesystem::path& stderr_file,
                       const std::vector<std::string>& after) {
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::system_error(errno, std::generic_category(), "socketpair");
    driver_ = ends[0];
    // The helper's end survives its exec: the child process opens it anew without CLOEXEC.
    const int helper_end = ::fcntl(ends[1], F_DUPFD, 3);
    ::close(ends[1]);
    std::vector<std::string> command = argv;
    command.push_back(std::to_string(helper_end));
    command.insert(command.end(), after.begin(), after.end());
    helper_ = Child(command, environment, "/", stderr_file, helper_end);
    ::close(helper_end);
}

HelperLink::~HelperLink() {
    ::close(driver_);
    helper_.terminate();
}

void HelperLink::send(const std::string& message) {
    if (::send(driver_, message.data(), message.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(message.size()))
        throw std::runtime_error("the helper has gone");
}

std::optional<std::string> HelperLink::answer(Clock::time_point deadline,
                                              const std::vector<int>& ends) {
    std::vector<int> fds = {driver_, helper_.exit_fd()};
    fds.insert(fds.end(), ends.begin(), ends.end());
    for (;;) {
        // A message that came before the helper ended is still its answer.
        std::string message(1 << 16, '\0');
        const ssize_t got = ::recv(driver_, message.data(), message.size(), MSG_DONTWAIT);
        if (got > 0) {
            message.resize(static_cast<std::size_t>(got));
            return message;
        }
        if (got == 0 || (errno != EAGAIN && errno != EINTR)) return std::nullopt;
        if (!helper_.running()) return std::nullopt;
        for (const int fd : ends)
            if (readable_now(fd)) return std::nullopt;
        if (!wait_readable(fds, deadline)) return std::nullopt;
    }
}

void HelperLink::ask(const std::string& request, const std::string& expected) {
    send(request);
    const std::optional<std::string> got = answer();
    if (got != expected)
        throw std::runtime_error("the helper answered \"" + got.value_or("nothing") + "\" to \"" +
                                 request.substr(0, 40) + "\", not \"" + expected + "\"");
}

std::string hex_of(const std::string& bytes) {
    return hex_text::hex_of(bytes);
}

std::string bytes_of_hex(const std::string& hex) {
    return hex_text::bytes_of(hex);
}

}  // namespace e2e
