// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/sway_run.h"

#include <poll.h>

#include <stdexcept>

#include "console/model/picture.h"

namespace e2e {

namespace {

using console::picture_height;
using console::picture_width;

// The base's X server, unused: as small as Xvfb makes one.
constexpr int unused_screen = 64;
// The main window's title, as the program names it.
const std::string main_title = "Untitled";

console::MessageBox box_shown(const program_texts::Report& report) {
    return {report.title(), report.text(), console::BoxButtons::yes_no};
}

// A title as a sway criterion matches it: the whole of it, its letters as they are.
std::string title_criterion(const std::string& title) {
    std::string pattern = "^";
    for (const char c : title) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
        if (c == '"') pattern += '\\';
        pattern += c;
    }
    return "title=\"" + pattern + "$\"";
}

bool readable(int fd) {
    pollfd ready{fd, POLLIN, 0};
    return ::poll(&ready, 1, 0) > 0;
}

}  // namespace

SwayRun::SwayRun(const RunOptions& options)
    : ProgramRun(Kind::sway, unused_screen, unused_screen, {}, options.factor) {
    sway_.emplace(SwayOptions{.scale = options.factor});
    give_to_compositor_user(drive_c());
    const std::vector<std::string> environment = sway_->client_environment();
    try {
        keyboard_.emplace(options.layout.empty() ? "us" : options.layout,
                          sway_->runtime() / "keymap.xkb", as_compositor_user({SWAY_KEYBOARD}),
                          environment, scratch() / "keyboard.log");
        screen_.emplace(as_compositor_user({SWAY_SCREEN}), environment, scratch() / "screen.log");
        screen_->first();
    } catch (const std::runtime_error& error) {
        // Say what the helpers and sway said (nobody may not reach a build tree, say).
        throw std::runtime_error(
            std::string(error.what()) + "; the keyboard: " + read_file(scratch() / "keyboard.log") +
            "; the screen: " + read_file(scratch() / "screen.log") + "; sway: " + sway_->log());
    }
    std::vector<std::string> program_environment = environment;
    program_environment.insert(program_environment.end(), options.environment.begin(),
                               options.environment.end());
    started_ = Clock::now();
    program_ = Child(as_compositor_user({program_path().string()}), program_environment, drive_c(),
                     scratch() / "stderr");
}

std::vector<int> SwayRun::ends() {
    return {program_.exit_fd(), sway_->process().exit_fd(), screen_->process().exit_fd(),
            keyboard_->process().exit_fd()};
}

bool SwayRun::await_until(const std::function<bool()>& done, Clock::time_point deadline) {
    std::vector<int> fds = {screen_->fd(), sway_->window_events().fd()};
    const std::vector<int> ended = ends();
    fds.insert(fds.end(), ended.begin(), ended.end());
    for (;;) {
        // One look for each new copy of the screen, or change of the windows.
        screen_->take();
        sway_->window_events().drain();
        if (done()) return true;
        for (const int fd : ended)
            if (readable(fd)) return done();
        if (!wait_readable(fds, deadline) && Clock::now() >= deadline) return done();
    }
}

void SwayRun::type(const std::string& keys) {
    keyboard_->type(keys);
}

void SwayRun::key(const std::string& chord) {
    keyboard_->key(chord);
}

void SwayRun::type_letter(char32_t letter) {
    // With its key of the run's layout; a letter it has none for is a fault of the test.
    if (!keyboard_->type_letter(letter))
        throw std::runtime_error("the layout of the run has no key for the letter");
}

std::string SwayRun::command(const std::string& criteria, const std::string& action) {
    keyboard_->sync();
    return sway_->ipc().command("[pid=" + std::to_string(program_.pid()) + " " + criteria + "] " +
                                action);
}

std::vector<nlohmann::json> SwayRun::program_windows() {
    std::vector<nlohmann::json> windows;
    for (nlohmann::json& window : windows_of(sway_->ipc().tree()))
        if (window.value("pid", -1) == program_.pid()) windows.push_back(std::move(window));
    return windows;
}

nlohmann::json SwayRun::program_window(const std::string& title) {
    for (nlohmann::json& window : program_windows())
        if (window.value("name", "") == title) return window;
    return nlohmann::json::object();
}

bool SwayRun::shows_window(const std::string& title) {
    return program_window(title).contains("id");
}

std::string SwayRun::differences() {
    const Image& screen = screen_->screen();
    std::string differences;
    if (place_) {
        const Image part =
            part_of(screen, place_->x, place_->y, picture_width, picture_height, factor_);
        differences = part.width ? screen_differences(part, expected_.screen())
                                 : "the window's picture is not where it was\n";
        if (differences.empty()) return {};
    }
    const Image expected =
        picture_of(expected_.screen(), console::screen_columns, console::screen_rows);
    const auto agrees = [&](const Image& part) {
        return screen_differences(part, expected_.screen()).empty();
    };
    if (const std::optional<Point> found = find_picture(screen, expected, factor_, agrees)) {
        place_ = found;
        return {};
    }
    return differences.empty() ? "the window never showed:\n" + describe(expected_.screen())
                               : differences;
}

Image SwayRun::shown() {
    if (!place_) return {};
    return part_of(screen_->screen(), place_->x, place_->y, picture_width, picture_height, factor_);
}

std::string SwayRun::await_next_frame() {
    if (std::string shown = await(); !shown.empty()) return shown;
    if (std::string error = command(title_criterion(main_title), "fullscreen enable");
        !error.empty())
        return "sway refused full screen: " + error;
    if (std::string full = await_full_screen(); !full.empty()) return "in full screen: " + full;
    if (std::string error = command(title_criterion(main_title), "fullscreen disable");
        !error.empty())
        return "sway refused to leave full screen: " + error;
    return await();
}

std::string SwayRun::await_full_screen() {
    return await_shown([&] {
        const Image& screen = screen_->screen();
        const int f = factor_;
        const Image part =
            picture_inside(screen, (screen.width - 1280 * f) / 2,
                           (screen.height - 1024 * f) / 2 + (1024 - 800) / 2 * f, 2 * f);
        return part.width ? screen_differences(part, expected_.screen())
                          : std::string("not the picture doubled, black around it\n");
    });
}

std::string SwayRun::page_location(const std::string& name) const {
    return page_file(name).string();
}

std::vector<std::string> SwayRun::new_files() const {
    return entries(drive_c());
}

void SwayRun::close() {
    if (std::string error = command(title_criterion(main_title), "kill"); !error.empty())
        throw std::runtime_error("sway did not close the window: " + error);
}

std::optional<Point> SwayRun::await_box(const console::MessageBox& box) {
    const console::BoxDialog dialog(box);
    const Image expected = picture_of(dialog.screen(), dialog.columns(), dialog.rows());
    std::optional<Point> found;
    await_until([&] {
        found = find_picture(screen_->screen(), expected, factor_,
                             [&](const Image& part) { return part.pixels == expected.pixels; });
        return found.has_value();
    });
    return found;
}

std::string SwayRun::answer_box(const program_texts::Report& report, BoxReply reply) {
    return answer_box(box_shown(report), reply);
}

std::string SwayRun::answer_box(const console::MessageBox& box, BoxReply reply) {
    if (!await_box(box))
        return "no box titled \"" + box.title + "\" showed its text; stderr: " + errors();
    // The box's window: the program's of its title that sway has (a box answered a moment
    // ago may be titled alike, but is gone from the tree by the time the next box shows).
    nlohmann::json window;
    if (!await_until([&] { return (window = program_window(box.title)).contains("id"); }))
        return "sway has no window titled \"" + box.title + "\"";
    const int id = window["id"];
    const auto window_there = [&] {
        for (const nlohmann::json& w : program_windows())
            if (w.value("id", -1) == id) return w;
        return nlohmann::json::object();
    };
    switch (reply) {
        case BoxReply::enter:
        case BoxReply::n_key:
            // sway gives a new window the keyboard.
            if (!await_until([&] { return window_there().value("focused", false); }))
                return "sway never gave the box \"" + box.title + "\" the keyboard";
            key(reply == BoxReply::enter ? "Return" : "n");
            break;
        case BoxReply::click_yes:
        case BoxReply::click_no:
            return "the sway kind has no pointer to click with";
        case BoxReply::close_button:
            if (std::string error = command("con_id=" + std::to_string(id), "kill"); !error.empty())
                return "sway did not close the box: " + error;
            break;
    }
    if (!await_until([&] { return !window_there().contains("id"); }))
        return "the box \"" + box.title + "\" stayed open after its answer";
    return {};
}

}  // namespace e2e
