// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tests/e2e/driver/processes.h"
#include "tests/e2e/driver/users.h"

namespace e2e {

// A private session bus (dbus-daemon) of a run's own, with a runtime folder of its own: the
// bus that the desktop's accessibility bus and registry start on when first asked for (Debian's
// at-spi2-core), and that a compositor's interfaces are on where its input takes one. It runs
// as the kind's user, since a session bus takes only its own user's programs.
class SessionBus {
public:
    explicit SessionBus(RunUser user);
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    RunUser user() const { return user_; }
    // The bus's own runtime folder: the accessibility bus's socket is named there after the
    // display, and two sessions at once must not meet.
    const std::filesystem::path& runtime() const { return runtime_.path(); }
    // What a program needs to find the bus.
    std::vector<std::string> environment() const;
    Child& process() { return bus_; }

private:
    RunUser user_;
    testing_support::TempFolder runtime_;
    Child bus_;
    std::string address_;
};

}  // namespace e2e
