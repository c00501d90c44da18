// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/session_bus.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace e2e {

SessionBus::SessionBus(RunUser user) : user_(user) {
    give_to(user, runtime_.path());
    // The bus writes its address on a pipe once it listens.
    int address_pipe[2];
    if (::pipe2(address_pipe, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category());
    ::fcntl(address_pipe[1], F_SETFD, 0);
    bus_ = Child(as_user(user, {"dbus-daemon", "--session", "--nofork",
                                "--print-address=" + std::to_string(address_pipe[1])}),
                 {"GSETTINGS_BACKEND=memory", "XDG_RUNTIME_DIR=" + runtime_.path().string()}, "/",
                 {}, address_pipe[1]);
    ::close(address_pipe[1]);
    std::string buffer;
    const std::optional<std::string> address =
        read_line(address_pipe[0], buffer, deadline_after(), bus_.exit_fd());
    ::close(address_pipe[0]);
    if (!address || address->empty()) throw std::runtime_error("no session bus started");
    address_ = *address;
}

std::vector<std::string> SessionBus::environment() const {
    return {"DBUS_SESSION_BUS_ADDRESS=" + address_};
}

}  // namespace e2e
