// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/x11_run.h"

#include <stdexcept>

#include "console/model/picture.h"
#include "tests/e2e/driver/box_text.h"
#include "tests/e2e/driver/foreign_keys.h"

namespace e2e {

namespace {

std::vector<std::string> server_arguments(const RunOptions& options) {
    if (options.shared_memory) return {};
    return {"-extension", "MIT-SHM"};
}

// The factor that the desktop's Xft.dpi asks for: the largest whole one not above it.
int factor_of(const std::string& resources) {
    const auto at = resources.find("Xft.dpi:");
    if (at == std::string::npos) return 1;
    const int dpi = std::stoi(resources.substr(resources.find_first_not_of(" \t", at + 8)));
    return std::max(1, dpi / 96);
}

}  // namespace

X11Run::X11Run(const RunOptions& options)
    : ProgramRun(Kind::x11, 1280, 1024, server_arguments(options), factor_of(options.resources)) {
    if (options.window_manager) server_.start_window_manager();
    if (!options.layout.empty()) server_.set_layout(options.layout);
    if (!options.resources.empty()) server_.set_resources(options.resources);
    const std::string program =
        options.program.empty() ? program_path().string() : options.program.string();
    std::vector<std::string> argv = {program};
    // The shell removes its own working folder, then becomes the program in it.
    if (options.start_folder_removed)
        argv = {"/bin/sh", "-c", "rmdir \"$PWD\" && exec \"$0\"", program};
    // Only this X server: no Wayland, no window system chosen from outside and no session bus
    // of the desktop the tests run in, unless the test's own environment names them.
    std::vector<std::string> environment = {"DISPLAY=" + server_.display(),
                                            "WAYLAND_DISPLAY",
                                            "WAYLAND_SOCKET",
                                            "PERSONAL_PAGE_WINDOW_SYSTEM",
                                            "DBUS_SESSION_BUS_ADDRESS",
                                            "AT_SPI_BUS_ADDRESS",
                                            "XDG_RUNTIME_DIR"};
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    if (options.before_program)
        for (std::string& added : options.before_program(server_.display()))
            environment.push_back(std::move(added));
    started_ = Clock::now();
    program_ = Child(argv, environment, drive_c(), scratch() / "stderr");
    try {
        window_ = x_.wait_window("Untitled", deadline_after(), ends());
    } catch (const std::runtime_error& error) {
        // Say what became of the program.
        const std::optional<int> code = program_.wait_exit(Clock::now());
        throw std::runtime_error(std::string(error.what()) + "; the program " +
                                 (code ? "ended with " + std::to_string(*code) : "runs") +
                                 "; its standard error: " + errors() +
                                 "; windows: " + x_.describe_windows());
    }
    x_.watch_drawing(window_);
    // The window takes the focus where no window manager gives it; a window manager may see
    // that otherwise.
    if (options.focus_window) x_.focus(window_);
}

std::string X11Run::differences() {
    const Image image = x_.capture(window_);
    if (factor_ == 1) return screen_differences(image, expected_.screen());
    if (image.width != console::picture_width * factor_ ||
        image.height != console::picture_height * factor_)
        return "the window is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
               ", not " + std::to_string(factor_) + " times 640x400\n";
    const Image picture = picture_inside(image, 0, 0, factor_);
    return picture.width ? screen_differences(picture, expected_.screen())
                         : "not every pixel enlarged alike\n";
}

Image X11Run::shown() {
    const Image image = x_.capture(window_);
    return factor_ == 1 ? image : picture_inside(image, 0, 0, factor_);
}

std::string X11Run::await_next_frame() {
    return await_redrawn(window_);
}

std::string X11Run::await_full_screen() {
    return await_window_full_screen(window_);
}

void X11Run::type_letter(char32_t letter) {
    // With its key of the layout where it has one; else a key of the keyboard is lent the
    // letter, as an input method delivers it.
    if (!x_.type_letter(letter)) ForeignKeys(x_.display()).type(std::u32string(1, letter));
}

std::string X11Run::page_location(const std::string& name) const {
    return page_file(name).string();
}

std::vector<std::string> X11Run::new_files() const {
    if (!std::filesystem::exists(drive_c())) return {};
    return entries(drive_c());
}

void X11Run::close() {
    x_.request_close(window_);
}

std::string X11Run::answer_box(const program_texts::Report& report, BoxReply reply) {
    return e2e::answer_box(x_, report.title(), report.lines(), reply, factor_, ends());
}

std::string X11Run::await_report(const program_texts::Report& report) {
    if (!x_.await([&] { return x_.find_window(report.title()).has_value(); }, deadline_after(),
                  ends()))
        return "no box titled \"" + report.title() + "\" appeared";
    return {};
}

std::string X11Run::set_clipboard(const std::string& text, SelectionName which) {
    // The program asks the owner for the text at each paste.
    return x_selection(which).put(text);
}

std::string X11Run::await_clipboard(const std::string& text, SelectionName which) {
    return x_selection(which).await_text(text, ends());
}

Point X11Run::cell_centre(CellPoint cell) const {
    return {((cell.column - 1) * console::cell_width + console::cell_width / 2) * factor_,
            ((cell.row - 1) * console::cell_height + console::cell_height / 2) * factor_};
}

void X11Run::drag(CellPoint from, CellPoint to) {
    const Point start = cell_centre(from), end = cell_centre(to);
    x_.point_at(window_, start.x, start.y);
    x_.press_button(1, true);
    // Through the cells between, as a hand moves it.
    x_.point_at(window_, (start.x + end.x) / 2, (start.y + end.y) / 2);
    x_.point_at(window_, end.x, end.y);
    x_.press_button(1, false);
}

void X11Run::click(CellPoint at, int button) {
    const Point point = cell_centre(at);
    x_.click(window_, point.x, point.y, button);
}

}  // namespace e2e
