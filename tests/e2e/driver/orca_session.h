// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"
#include "tests/e2e/driver/processes.h"

namespace e2e {

// What the reader said, as its log names it: each utterance with its time of day in
// microseconds.
struct Utterance {
    std::int64_t at = 0;
    std::string text;
};
// The utterances of a debug log ("HH:MM:SS.micro - SPEECH OUTPUT: '...'", an utterance of
// several lines going on in the lines that follow).
std::vector<Utterance> utterances_of(const std::string& log);

// The desktop's own screen reader, Orca, in a session of the test's: a private session bus
// whose activated accessibility bus and registry take the test's X display (the registry takes
// the display from its environment, and without it the reader hears no program's keys), the
// desktop's accessibility on, a home of its own, and Orca writing a debug log, which names each
// utterance. Orca ends any other Orca of its user's: sessions take turns, machine-wide. The log
// goes to a terminal of the session's own (a pseudo-terminal), which makes
// Orca write it line by line, as it speaks: a test waits for what Orca says, as a user listens
// before the next key, and every wait ends on a line of the log.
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
    // Ends Orca (SIGINT, so that its log is whole).
    void stop_reader();

    // Waits until Orca says something that holds `part` (with `whole`, that is `part`), after
    // what the last wait found; empty once it did, or else everything it said since.
    std::string await_said(const std::string& part, bool whole = false);
    // Everything said so far, one utterance a line, each without the blanks at its ends.
    std::vector<Utterance> said() const;
    std::string all_said() const;

private:
    void await_listener();
    void read_log();

    testing_support::TempFolder folder_;
    std::string display_;
    Child bus_;
    std::string address_;
    Child orca_;
    int reader_lock_ = -1;   // Held while Orca runs: one Orca of a user's at a time, machine-wide.
    int log_terminal_ = -1;  // The pseudo-terminal's side the log is read from.
    int log_writer_ = -1;    // Its other side, held open so that Orca's closing it ends nothing.
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable grown_;
    std::string log_;
    bool log_ended_ = false;
    std::size_t heard_ = 0;  // The utterances the waits have gone past.
};

}  // namespace e2e
