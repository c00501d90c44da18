// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/model/text_screen.h"
#include "tests/e2e/processes.h"
#include "tests/e2e/x_session.h"

namespace e2e {

// The Windows program under test (PERSONAL_PAGE_EXE) and the Wine prefix it runs in
// (WINEPREFIX, prepared by scripts/test-windows); empty when the run did not name them.
std::filesystem::path windows_program();
std::filesystem::path wine_prefix();

// One run of the .exe under Wine in an X server of its own, with the screen that the test
// expects it to show. Wine draws the window's frame itself: the picture is the client area,
// `factor` times enlarged where the test set a density.
class WineRun {
public:
    explicit WineRun(int factor = 1);
    WineRun(const WineRun&) = delete;
    WineRun& operator=(const WineRun&) = delete;

    XSession& x() { return x_; }
    const std::string& display() const { return server_.display(); }
    Window window() const { return window_; }
    Child& process() { return program_; }
    // The prefix's drive C, where the program's pages land.
    std::filesystem::path drive_c() const { return wine_prefix() / "drive_c"; }

    // The client area's pixels as the 640x400 picture, each of its pixels a block of `factor`
    // squared; empty while the window is not viewable or the pixels are not so.
    Image picture();
    console::TextScreen& expected() { return expected_; }
    // Waits until the picture shows the expected screen, looking again each time the window's
    // pixels are drawn; empty, or the differences of the last look.
    std::string await(Clock::duration limit = patience);
    std::string await_title();
    std::string await_question(int index);
    std::string type_answer(const std::string& keys);
    void enter();
    std::string await_closing(int lines, const std::string& location, bool prompt);
    // From the title on: the seven questions answered, each answer checked as echoed.
    std::string answer_questions(const std::array<std::string, 7>& answers);

    // Waits for the box titled `title` and answers it by its keys: Return for its default
    // button (Yes or OK), N for No. Returns a failure text, or empty.
    std::string answer_box(const std::string& title, bool yes);

    std::optional<int> exit_code(Clock::duration limit = patience) {
        return program_.wait_exit(limit);
    }

    // Runs one of the Windows test helpers inside the prefix on this display; its exit code.
    std::optional<int> run_helper(const std::string& name, const std::vector<std::string>& args);
    // A folder of this run's own, and its name as the programs in the prefix spell it.
    const std::filesystem::path& scratch() const { return scratch_.path(); }
    std::string windows_path(const std::filesystem::path& file) const;

private:
    XServer server_;
    XSession x_;
    TempFolder scratch_;
    Child program_;
    Window window_ = 0;
    int factor_ = 1;
    console::TextScreen expected_;
    std::string typed_;
};

// The location message as the Windows program prints it, for a page path "c:\...".
std::string windows_location(const std::string& page, bool written);

// The prefix's screen density (its LogPixels) for as long as it lives; 96 again afterwards.
class PrefixDensity {
public:
    explicit PrefixDensity(int dpi);
    ~PrefixDensity();
    PrefixDensity(const PrefixDensity&) = delete;
    PrefixDensity& operator=(const PrefixDensity&) = delete;
    bool set() const { return set_; }

private:
    bool set_ = false;
};

}  // namespace e2e
