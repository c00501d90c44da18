// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tests/e2e/driver/processes.h"
#include "tests/e2e/driver/session_bus.h"
#include "tests/e2e/driver/users.h"
#include "tests/e2e/driver/waits.h"

namespace e2e {

// A screen reader's session of the test's own: a private session bus (session_bus.h), on which
// the desktop's accessibility bus and registry start when first asked for (Debian's
// at-spi2-core), and the probe that reads the program there as a reader does (libatspi:
// tests/e2e/helpers/reader_probe.cpp). Every wait ends on a line from the probe or on the end
// of a process; the probe's lines are kept in order.
class ReaderSession {
public:
    // On a session bus of its own, run as `user` with the probe; or on `bus` (a run's), the
    // probe run as the bus's user.
    explicit ReaderSession(RunUser user = RunUser::test);
    explicit ReaderSession(const SessionBus& bus);
    ~ReaderSession();
    ReaderSession(const ReaderSession&) = delete;
    ReaderSession& operator=(const ReaderSession&) = delete;

    // What the program needs to find the session: its bus, and dconf kept out of the home. The
    // runtime folder stays the program's own (a compositor's socket is there).
    std::vector<std::string> environment() const;

    // Sends a command and waits for its answer line (the first line that is no event);
    // events that came meanwhile are kept for the waits below. Empty after the patience.
    std::string ask(const std::string& command);
    // The tree's lines, "node DEPTH ROLE "NAME" STATES [text="..." caret=N]".
    std::vector<std::string> tree();
    // Waits for the next event line that holds `part`, dropping the events before it; empty
    // after the patience, or when `ends` (the program's end) is readable first.
    std::string await_event(const std::string& part, int ends = -1);

private:
    void start_probe();
    std::optional<std::string> next_line(Clock::time_point deadline, int ends);

    std::optional<SessionBus> own_bus_;
    const SessionBus& bus_;
    pid_t probe_ = -1;
    int to_probe_ = -1;
    int from_probe_ = -1;
    std::string buffer_;
    std::vector<std::string> events_;
};

}  // namespace e2e
