// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "console/model/text_screen.h"
#include "tests/e2e/processes.h"
#include "tests/e2e/screen_match.h"
#include "tests/e2e/x_session.h"

namespace e2e {

// What the program shows, as its user reads it.
extern const std::string title_line;
extern const std::array<std::string, 7> questions;
extern const std::string closing_line;
extern const std::string end_prompt;
inline constexpr int light_green = 10;
inline constexpr int yellow = 14;

// The built program under test.
std::filesystem::path program_path();

struct RunOptions {
    bool window_manager = false;        // For the full-screen view.
    std::string layout;                 // A keyboard layout to switch to before the start.
    std::string resources;              // The desktop's resources, e.g. its Xft.dpi.
    bool start_folder_removed = false;  // Drive C is removed after the start, before the run.
    bool focus_window = true;           // The test gives the window the focus once it shows.
    bool shared_memory = true;          // The X server offers MIT-SHM.
};

// One run of the real program in an X server of its own, started in a fresh folder that is
// its drive C, together with the screen that the test expects it to show.
class ProgramRun {
public:
    explicit ProgramRun(RunOptions options = {});
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    XSession& x() { return x_; }
    Window window() const { return window_; }
    const std::filesystem::path& drive_c() const { return drive_c_.path(); }
    Child& process() { return program_; }
    std::string errors() const;  // What the program wrote to standard error.

    // The expected screen; the steps below keep it up to date.
    console::TextScreen& expected() { return expected_; }
    // Waits until the window shows the expected screen; empty, or the differences.
    std::string await() { return await_screen(x_, window_, expected_); }
    XServer& server() { return server_; }

    // The title, as statement 3 leaves it.
    std::string await_title();
    // Question `index` (0 to 6) waiting for its answer after what came before; `expect`
    // only adds it to the expected screen.
    void expect_question(int index);
    std::string await_question(int index) {
        expect_question(index);
        return await();
    }
    // Types the answer's keys (printable ASCII and tabs), a few at a time, each few checked
    // on the screen as echoed; the answer itself is not ended.
    std::string type_answer(const std::string& keys);
    // Enter, which ends the answer and the line.
    void enter();
    // The closing screen with the first `lines` closing lines (1 or 2), and the end prompt.
    std::string await_closing(int lines, const std::string& location, bool prompt);

    std::optional<int> exit_code(Clock::duration limit = patience) {
        return program_.wait_exit(limit);
    }

private:
    XServer server_;
    XSession x_;
    TempFolder drive_c_;
    TempFolder scratch_;
    Child program_;
    Window window_ = 0;
    console::TextScreen expected_;
    std::string typed_;  // The line of the current answer, tabs expanded.
};

// The location message: where the page is, or could not be written.
std::string location_message(const std::filesystem::path& page, bool written);

}  // namespace e2e
