// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tests/e2e/driver/processes.h"

namespace e2e {

// The time of day in microseconds, as a screen reader's debug log stamps its lines.
using LogTime = std::int64_t;
LogTime log_time_now();

// What the reader said, as its log names it: each utterance with its time.
struct Utterance {
    LogTime at = 0;
    std::string text;
};
// The utterances of a debug log ("HH:MM:SS.micro - SPEECH OUTPUT: '...'", an utterance of
// several lines going on in the lines that follow).
std::vector<Utterance> utterances_of(const std::string& log);

// The desktop's own screen reader, Orca, in a session of the test's: a private session bus
// whose activated accessibility bus and registry take the test's X display (the registry takes
// the display from its environment, and without it the reader hears no program's keys), the
// desktop's accessibility on, a home of its own, and Orca writing a debug log, which names each
// utterance. Orca writes its log late: what it said is read once it has ended (stop()), by the
// log's time stamps, which the test takes with log_time_now() at each step.
class OrcaSession {
public:
    // The session on the X server at `display`; the reader is not started yet.
    explicit OrcaSession(const std::string& display);
    ~OrcaSession();
    OrcaSession(const OrcaSession&) = delete;
    OrcaSession& operator=(const OrcaSession&) = delete;

    // What the program needs to find the session: its bus, and dconf kept out of the home.
    std::vector<std::string> environment() const;
    // The desktop's accessibility on or off, as the reader's own start turns it on.
    void set_accessibility(bool on);
    // Starts Orca and waits until it listens to every program's keys (its keystroke listener
    // is registered with the registry); throws when it never does.
    void start_reader();
    // Ends Orca (SIGINT, so that its log is whole) and reads what it said.
    void stop_reader();

    // Everything said, and what was said from `from` until `to` (none: to the end), one
    // utterance a line, each without the blanks at its ends.
    const std::vector<Utterance>& said() const { return said_; }
    std::string said_between(LogTime from, std::optional<LogTime> to = std::nullopt) const;
    // Why a test failed, as far as the log tells it: its lines from `from` on.
    std::string log_from(LogTime from) const;

private:
    void await_listener();

    testing_support::TempFolder folder_;
    std::string display_;
    Child bus_;
    std::string address_;
    Child orca_;
    std::string log_;
    std::vector<Utterance> said_;
};

}  // namespace e2e
