// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/x_desktop.h"

#include <stdexcept>

#include "console/model/picture.h"
#include "tests/e2e/driver/foreign_keys.h"
#include "tests/e2e/driver/pixels.h"
#include "tests/e2e/driver/program_run.h"

namespace e2e {

using console::picture_height;
using console::picture_width;

XDesktop::XDesktop(int width, int height, const std::vector<std::string>& server_arguments,
                   int factor, bool focus_window, const std::filesystem::path& scratch)
    : server_(width, height, server_arguments),
      x_(server_.display()),
      width_(width),
      height_(height),
      factor_(factor),
      focus_window_(focus_window),
      scratch_(scratch) {}

void XDesktop::started(ProgramRun& run) {
    try {
        window_ = x_.wait_window("Untitled", deadline_after(), run.ends());
    } catch (const std::runtime_error& error) {
        // Say what became of the program.
        const std::optional<int> code = run.process().wait_exit(Clock::now());
        throw std::runtime_error(std::string(error.what()) + "; the program " +
                                 (code ? "ended with " + std::to_string(*code) : "runs") +
                                 "; its standard error: " + run.errors() +
                                 "; windows: " + x_.describe_windows());
    }
    x_.watch_drawing(window_);
    // The window takes the focus where no window manager gives it; a window manager may see
    // that otherwise.
    if (focus_window_) x_.focus(window_);
}

std::optional<Point> XDesktop::picture_in(int width, int height) const {
    if (width != picture_width * factor_ || height != picture_height * factor_) return std::nullopt;
    return Point{0, 0};
}

Image XDesktop::shown() {
    const Image whole = x_.capture(window_);
    const std::optional<Point> at = picture_in(whole.width, whole.height);
    if (!at) return {};
    return part_of(whole, at->x, at->y, picture_width, picture_height, factor_);
}

std::string XDesktop::differences(const console::TextScreen& expected) {
    const Image whole = x_.capture(window_);
    const std::optional<Point> at = picture_in(whole.width, whole.height);
    if (!at)
        return "the window is " + std::to_string(whole.width) + "x" + std::to_string(whole.height) +
               ", which holds no picture of " + std::to_string(factor_) + " times 640x400\n";
    const Image picture = part_of(whole, at->x, at->y, picture_width, picture_height, factor_);
    return picture.width ? screen_differences(picture, expected)
                         : "not every pixel enlarged alike\n";
}

Point XDesktop::place() {
    const XWindowAttributes a = x_.attributes(window_);
    const std::optional<Point> at = picture_in(a.width, a.height);
    if (!at) throw std::runtime_error("the window holds no picture at its size");
    return *at;
}

std::string XDesktop::full_screen_differences(const console::TextScreen& expected) {
    return e2e::full_screen_differences(x_.capture(window_), width_, height_, expected);
}

bool XDesktop::await(const std::function<bool()>& done, Clock::time_point deadline,
                     const std::vector<int>& ends) {
    return x_.await(done, deadline, ends);
}

void XDesktop::type_letter(char32_t letter) {
    if (!x_.type_letter(letter)) ForeignKeys(x_.display()).type(std::u32string(1, letter));
}

XSelection& XDesktop::selection(SelectionName which) {
    std::unique_ptr<XSelection>& held = selections_[which];
    if (!held) held = std::make_unique<XSelection>(server_.display(), scratch_, which);
    return *held;
}

std::string XDesktop::set(const std::string& text, SelectionName which) {
    return selection(which).put(text);
}

std::string XDesktop::await(const std::string& text, SelectionName which, ProgramRun& run) {
    return selection(which).await_text(text, run.ends());
}

void XDesktop::close(ProgramRun&) {
    x_.request_close(window_);
}

std::string XDesktop::redraw(ProgramRun&) {
    const Point at = x_.on_screen(window_);
    const XWindowAttributes a = x_.attributes(window_);
    x_.expose(at.x, at.y, a.width, a.height);
    return {};
}

std::string XDesktop::await_report(const program_texts::Report& report, ProgramRun& run) {
    if (!x_.await([&] { return x_.find_window(report.title()).has_value(); }, deadline_after(),
                  run.ends()))
        return "no box titled \"" + report.title() + "\" appeared";
    return {};
}

bool XDesktop::shows_report(const program_texts::Report& report, ProgramRun&) {
    return x_.find_window(report.title()).has_value();
}

}  // namespace e2e
