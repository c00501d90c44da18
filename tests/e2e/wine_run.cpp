// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/wine_run.h"

#include <cstdlib>
#include <thread>

#include "console/model/picture.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/screen_match.h"

namespace e2e {

std::filesystem::path windows_program() {
    const char* exe = std::getenv("PERSONAL_PAGE_EXE");
    return exe ? exe : "";
}

std::filesystem::path wine_prefix() {
    const char* prefix = std::getenv("WINEPREFIX");
    return prefix ? prefix : "";
}

std::string windows_location(const std::string& page, bool written) {
    return std::string(20, ' ') +
           (written ? "Page will be found in " : "Page could not be written to ") + page;
}

WineRun::WineRun() : x_(server_.display()) {
    program_ = Child(
        {"wine", windows_program().string()},
        {"DISPLAY=" + server_.display(), "WINEDEBUG=-all", "WINEPREFIX=" + wine_prefix().string()},
        drive_c(), scratch_.path() / "stderr");
    window_ = x_.wait_window("Untitled", std::chrono::seconds(60));
    x_.focus(window_);
}

Image WineRun::picture() {
    const Image whole = x_.capture(window_);
    // Wine's frame: the same border left, right and below, the title bar above.
    const int border = (whole.width - console::picture_width) / 2;
    const int top = whole.height - console::picture_height - border;
    if (whole.width < console::picture_width || border < 0 || top < 0) return {};
    Image client{console::picture_width, console::picture_height, {}};
    client.pixels.reserve(static_cast<std::size_t>(client.width * client.height));
    for (int y = 0; y < client.height; ++y)
        for (int x = 0; x < client.width; ++x)
            client.pixels.push_back(whole.at(border + x, top + y));
    return client;
}

std::string WineRun::await(Clock::duration limit) {
    std::string last;
    wait_until(
        [&] {
            const Image client = picture();
            last = client.width ? screen_differences(client, expected_) : "no picture";
            return last.empty();
        },
        limit);
    return last;
}

std::string WineRun::await_title() {
    expected_ = console::TextScreen();
    expected_.set_colour(light_green);
    expected_.print(title_line, true);
    return await(std::chrono::seconds(60));
}

std::string WineRun::await_question(int index) {
    if (index == 0) {
        expected_ = console::TextScreen();
        expected_.set_colour(light_green);
    }
    expected_.print(questions[static_cast<std::size_t>(index)], false);
    expected_.print("? ", false);
    expected_.show_cursor(true);
    typed_.clear();
    return await();
}

std::string WineRun::type_answer(const std::string& keys) {
    constexpr std::size_t handful = 8;  // Well inside the key buffer's 15 places.
    for (std::size_t start = 0; start < keys.size(); start += handful) {
        const std::string some = keys.substr(start, handful);
        x_.type(some);
        expected_.print(some, false);
        typed_ += some;
        if (std::string differences = await(); !differences.empty()) return differences;
    }
    return {};
}

void WineRun::enter() {
    x_.key("Return");
    expected_.show_cursor(false);
    expected_.print("", true);
}

std::string WineRun::await_closing(int lines, const std::string& location, bool prompt) {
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

std::optional<int> WineRun::run_helper(const std::string& name,
                                       const std::vector<std::string>& args) {
    // The helpers are built beside the Windows program's test suites.
    const auto helper = windows_program().parent_path().parent_path() / "tests" / (name + ".exe");
    std::vector<std::string> argv = {"wine", helper.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    Child child(
        argv,
        {"DISPLAY=" + server_.display(), "WINEDEBUG=-all", "WINEPREFIX=" + wine_prefix().string()},
        scratch_.path());
    return child.wait_exit(std::chrono::seconds(30));
}

std::string WineRun::answer_box(const std::string& title, bool yes) {
    std::optional<Window> box;
    if (!wait_until([&] { return (box = x_.find_window(title)).has_value(); }))
        return "no box titled \"" + title + "\" appeared";
    // Wine takes a key only once it has seen the focus arrive.
    x_.focus(*box);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    x_.key(yes ? "Return" : "n");
    if (!wait_until([&] { return !x_.exists(*box) || !x_.find_window(title); }))
        return "the box \"" + title + "\" stayed open after its answer";
    x_.focus(window_);
    return {};
}

}  // namespace e2e
