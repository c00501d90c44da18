// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/wine_run.h"

#include <cstdlib>
#include <thread>

#include "bench/damage.h"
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

// A screen with room for the window at its factor.
WineRun::WineRun(int factor)
    : server_(1280 * factor, 1024 * factor), x_(server_.display()), factor_(factor) {
    program_ = Child(
        {"wine", windows_program().string()},
        {"DISPLAY=" + server_.display(), "WINEDEBUG=-all", "WINEPREFIX=" + wine_prefix().string()},
        drive_c(), scratch_.path() / "stderr");
    window_ = x_.wait_window("Untitled", std::chrono::seconds(60));
    x_.focus(window_);
}

Image WineRun::picture() {
    const Image whole = x_.capture(window_);
    const int width = console::picture_width * factor_, height = console::picture_height * factor_;
    // Wine's frame: the same border left, right and below, the title bar above.
    const int border = (whole.width - width) / 2;
    const int top = whole.height - height - border;
    if (whole.width < width || border < 0 || top < 0) return {};
    Image client{width, height, {}};
    client.pixels.reserve(static_cast<std::size_t>(client.width * client.height));
    for (int y = 0; y < client.height; ++y)
        for (int x = 0; x < client.width; ++x)
            client.pixels.push_back(whole.at(border + x, top + y));
    return factor_ == 1 ? client : picture_inside(client, 0, 0, factor_);
}

std::string WineRun::await(Clock::duration limit) {
    // Every drawing of the window is reported: the picture is looked at again only then.
    bench::DamageWatch drawn(x_.display(), window_);
    const auto deadline = Clock::now() + limit;
    std::string last;
    for (;;) {
        drawn.drain();
        const Image client = picture();
        last = client.width ? screen_differences(client, expected_) : "no picture";
        if (last.empty() || !drawn.next(deadline)) return last;
    }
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

std::string WineRun::answer_questions(const std::array<std::string, 7>& answers) {
    if (std::string differences = await_title(); !differences.empty())
        return "title: " + differences;
    for (int index = 0; index < 7; ++index) {
        const std::string question = "question " + std::to_string(index + 1) + ": ";
        if (std::string differences = await_question(index); !differences.empty())
            return question + differences;
        if (std::string differences = type_answer(answers[static_cast<std::size_t>(index)]);
            !differences.empty())
            return question + differences;
        enter();
    }
    return {};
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

std::string WineRun::windows_path(const std::filesystem::path& file) const {
    // Wine names the machine's root folder drive Z.
    std::string path = "Z:" + std::filesystem::absolute(file).string();
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

namespace {

// Runs Wine's reg.exe in the prefix, then waits for the prefix's server to end, so that the
// next program starts a desktop of its own on its own display.
bool change_registry(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"wine", "reg"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Child reg(argv, {"WINEDEBUG=-all", "DISPLAY"}, "/");
    const bool done = reg.wait_exit(std::chrono::seconds(60)) == 0;
    Child server({"wineserver", "-w"}, {}, "/");
    return server.wait_exit(std::chrono::seconds(60)) == 0 && done;
}

}  // namespace

PrefixDensity::PrefixDensity(int dpi) {
    set_ = change_registry({"add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t",
                            "REG_DWORD", "/d", std::to_string(dpi), "/f"});
}

PrefixDensity::~PrefixDensity() {
    change_registry({"delete", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/f"});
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
