// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/program_run.h"

#include <cstdlib>
#include <stdexcept>

namespace e2e {

const std::string title_line = std::string(22, ' ') + "Quorvello:: Tavimbrek";
const std::array<std::string, 7> questions = {
    "Please enter your name (displayed at top of page):",
    "Page will be displayed in what color letters?",
    "Page background color will be:",
    "Please, state a font type:",
    "Please enter your e-mail:",
    "Specify an age:",
    "Please state your favorite food:",
};
const std::string closing_line =
    std::string(13, ' ') + "Page processed, Thank you for using this program.";
const std::string end_prompt = "Press any key to continue";

std::filesystem::path program_path() {
    // Another build of the program (the one with the sanitizers) can stand in for this tree's.
    if (const char* other = std::getenv("PERSONAL_PAGE_PROGRAM"); other && *other) return other;
    return PERSONAL_PAGE_PROGRAM;
}

std::string location_message(const std::filesystem::path& page, bool written) {
    return std::string(20, ' ') +
           (written ? "Page will be found in " : "Page could not be written to ") + page.string();
}

namespace {

std::vector<std::string> server_arguments(const RunOptions& options) {
    if (options.shared_memory) return {};
    return {"-extension", "MIT-SHM"};
}

}  // namespace

ProgramRun::ProgramRun(RunOptions options)
    : server_(1280, 1024, server_arguments(options)), x_(server_.display()) {
    if (options.window_manager) server_.start_window_manager();
    if (!options.layout.empty()) server_.set_layout(options.layout);
    if (!options.resources.empty()) server_.set_resources(options.resources);
    std::vector<std::string> argv = {program_path().string()};
    // The shell removes its own working folder, then becomes the program in it.
    if (options.start_folder_removed)
        argv = {"/bin/sh", "-c", "rmdir \"$PWD\" && exec \"$0\"", program_path().string()};
    // Only this X server: no Wayland and no video driver chosen from outside.
    program_ = Child(argv, {"DISPLAY=" + server_.display(), "WAYLAND_DISPLAY", "WAYLAND_SOCKET"},
                     drive_c(), scratch_.path() / "stderr");
    try {
        window_ = x_.wait_window("Untitled");
    } catch (const std::runtime_error& error) {
        // Say what became of the program.
        const std::optional<int> code = program_.wait_exit(0s);
        throw std::runtime_error(std::string(error.what()) + "; the program " +
                                 (code ? "ended with " + std::to_string(*code) : "runs") +
                                 "; its standard error: " + errors() +
                                 "; windows: " + x_.describe_windows());
    }
    // The window takes the focus where no window manager gives it; a window manager may see
    // that otherwise.
    if (options.focus_window) x_.focus(window_);
}

std::string ProgramRun::errors() const {
    return read_file(scratch_.path() / "stderr");
}

std::string ProgramRun::await_title() {
    expected_ = console::TextScreen();
    expected_.set_colour(light_green);
    expected_.print(title_line, true);
    return await();
}

void ProgramRun::expect_question(int index) {
    if (index == 0) {
        expected_ = console::TextScreen();
        expected_.set_colour(light_green);
    }
    expected_.print(questions[static_cast<std::size_t>(index)], false);
    expected_.print("? ", false);
    expected_.show_cursor(true);
    typed_.clear();
}

std::string ProgramRun::type_answer(const std::string& keys) {
    // A handful of keys at a time stays well inside the key buffer's 15 places, however
    // slowly the program takes them on a busy machine.
    constexpr std::size_t handful = 8;
    for (std::size_t start = 0; start < keys.size(); start += handful) {
        const std::string some = keys.substr(start, handful);
        x_.type(some);
        for (const char key : some) {
            const std::string echo =
                key == '\t' ? std::string(8 - typed_.size() % 8, ' ') : std::string(1, key);
            typed_ += echo;
            expected_.print(echo, false);
        }
        if (std::string differences = await(); !differences.empty()) return differences;
    }
    return {};
}

void ProgramRun::enter() {
    x_.key("Return");
    expected_.show_cursor(false);
    expected_.print("", true);
}

std::string ProgramRun::await_closing(int lines, const std::string& location, bool prompt) {
    expected_ = console::TextScreen();
    expected_.set_colour(yellow);
    expected_.print(closing_line, true);
    if (lines > 1) expected_.print(location, true);
    if (prompt) {
        expected_.set_scroll_region(console::prompt_row, console::prompt_row);
        expected_.locate(console::prompt_row, 1);
        expected_.print(end_prompt, false);
    }
    return await();
}

}  // namespace e2e
