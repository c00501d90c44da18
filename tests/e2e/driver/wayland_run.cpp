// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/wayland_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "console/model/picture.h"
#include "console/model/title_bar.h"

namespace e2e {

namespace {

using console::picture_height;
using console::picture_width;

// The program's own frame where the compositor draws none: a title bar of one row of cells
// above the window's picture, its close button the last three cells of it, at factor 1.
constexpr int title_bar_height = 16;
constexpr int frame_button_width = 24;
// The pointer, parked at one of the screen's top corners, covers no more of it than this.
constexpr int pointer_corner = 32;

// Room in the X server for the compositor's screen at its scale.
int room(int units, int scale) {
    return units * scale + 64;
}

}  // namespace

Compositor::Compositor(const std::string& display, CompositorOptions options) {
    ::chmod(runtime_.path().c_str(), 0700);
    // No animations: the screen and each window show at once as they are, never faded in or
    // zoomed, so that every capture shows the window's own pixels.
    const std::filesystem::path config = log_.path() / "weston.ini";
    {
        std::ofstream out(config);
        out << "[shell]\nstartup-animation=none\nanimation=none\nclose-animation=none\n"
               "focus-animation=none\nbackground-color=0xff304050\npanel-position=none\n";
    }
    std::vector<std::string> argv = {"weston", "--socket=" + socket, "--config=" + config.string()};
    if (options.seat) {
        argv.insert(argv.end(), {"--backend=x11-backend.so", "--use-pixman",
                                 "--width=" + std::to_string(options.width),
                                 "--height=" + std::to_string(options.height),
                                 "--scale=" + std::to_string(options.scale)});
    } else {
        argv.insert(argv.end(), {"--backend=headless-backend.so", "--use-pixman"});
    }
    FolderWatch created(runtime_.path());
    weston_ =
        Child(argv,
              {options.seat ? "DISPLAY=" + display : "DISPLAY",
               "XDG_RUNTIME_DIR=" + runtime_.path().string(), "WAYLAND_DISPLAY", "WAYLAND_SOCKET"},
              "/", log_.path() / "weston.log");
    const auto deadline = deadline_after();
    while (!std::filesystem::exists(runtime_.path() / socket)) {
        if (!weston_.running() || !wait_readable({created.fd(), weston_.exit_fd()}, deadline))
            throw std::runtime_error("weston did not start: " + log());
        created.drain();
    }
}

std::vector<std::string> Compositor::client_environment() const {
    return {"DISPLAY", "WAYLAND_SOCKET", "WAYLAND_DISPLAY=" + socket,
            "XDG_RUNTIME_DIR=" + runtime_.path().string(), "PERSONAL_PAGE_WINDOW_SYSTEM"};
}

std::string Compositor::log() const {
    return read_file(log_.path() / "weston.log");
}

WaylandRun::WaylandRun(const RunOptions& options, CompositorOptions compositor)
    : ProgramRun(Kind::wayland, room(compositor.width, options.factor),
                 room(compositor.height, options.factor), {}, options.factor) {
    compositor.scale = options.factor;
    // The compositor takes its keymap from the X server when it starts.
    if (!options.layout.empty()) server_.set_layout(options.layout);
    compositor_.emplace(server_.display(), compositor);
    screen_ = x_.wait_window("Weston Compositor - screen0", deadline_after(),
                             {compositor_->process().exit_fd()});
    x_.watch_drawing(screen_);
    park_pointer();
    // Keys reach the compositor while its screen has the focus, long before they are typed.
    x_.focus(screen_);
    std::vector<std::string> environment = compositor_->client_environment();
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    if (options.before_program)
        for (std::string& added : options.before_program(server_.display()))
            environment.push_back(std::move(added));
    started_ = Clock::now();
    program_ = Child({program_path().string()}, environment, drive_c(), scratch() / "stderr");
}

std::vector<int> WaylandRun::ends() {
    std::vector<int> fds = {program_.exit_fd(), compositor_->process().exit_fd()};
    if (clipboard_) fds.push_back(clipboard_->process().exit_fd());
    return fds;
}

WestonClipboard& WaylandRun::clipboard() {
    if (!clipboard_)
        clipboard_.emplace(std::vector<std::string>{WESTON_CLIPBOARD},
                           compositor_->client_environment(), scratch() / "clipboard.log");
    return *clipboard_;
}

std::string WaylandRun::set_clipboard(const std::string& text, SelectionName which) {
    if (which != SelectionName::clipboard) return "weston 10 offers no primary selection";
    clipboard().set(text);
    return {};
}

std::string WaylandRun::await_clipboard(const std::string& text, SelectionName which) {
    if (which != SelectionName::clipboard) return "weston 10 offers no primary selection";
    // The helper's window takes the keyboard: the keys before must have reached the program's
    // first. They have once it has drawn itself for a pointer event that came after them.
    if (std::string drawn = await_next_frame(); !drawn.empty())
        return "before the clipboard was read: " + drawn;
    const std::string held = clipboard().await(text, ends());
    if (!x_.await([&] { return shows_active(); }, deadline_after(), ends()))
        return held + (held.empty() ? "" : "; ") + "the window never had the keyboard back";
    return held;
}

bool WaylandRun::shows_active() {
    // The bar's blank cells right of the title are its paper: blue while the window is the
    // active one, dark grey while another is.
    if (!place_) return false;
    constexpr std::uint32_t active_paper = 0x0000AA;
    const Image screen = x_.capture(screen_);
    const int y = place_->y - title_bar_height * factor_ / 2;
    if (y < 0 || y >= screen.height) return false;
    for (int column = 20; column <= 60; ++column) {
        const int x = place_->x + ((column - 1) * console::cell_width) * factor_;
        if (x >= screen.width || screen.at(x, y) != active_paper) return false;
    }
    return true;
}

Point WaylandRun::cell_centre(CellPoint cell) const {
    if (!place_) throw std::runtime_error("the window was never found");
    return {
        place_->x + ((cell.column - 1) * console::cell_width + console::cell_width / 2) * factor_,
        place_->y + ((cell.row - 1) * console::cell_height + console::cell_height / 2) * factor_};
}

void WaylandRun::drag(CellPoint from, CellPoint to) {
    const Point start = cell_centre(from), end = cell_centre(to);
    press_at(start.x, start.y);
    // Through the cells between, inside the compositor's screen all the way.
    x_.point_at(screen_, (start.x + end.x) / 2, (start.y + end.y) / 2);
    x_.point_at(screen_, end.x, end.y);
    release_button();
}

void WaylandRun::click(CellPoint at, int button) {
    const Point point = cell_centre(at);
    click_at(point.x, point.y, button);
}

void WaylandRun::point_at(int x, int y) {
    // The compositor follows the X server's pointer only from where it comes into the
    // compositor's window: in from the X server's margin, straight to the point.
    const XWindowAttributes screen = x_.attributes(screen_);
    x_.point_at(screen_, screen.width + 16, screen.height + 16);
    x_.point_at(screen_, x, y);
}

void WaylandRun::click_at(int x, int y, int button) {
    point_at(x, y);
    x_.click(screen_, x, y, button);
    park_pointer();
}

void WaylandRun::press_at(int x, int y) {
    point_at(x, y);
    x_.press_button(1, true);
}

void WaylandRun::release_button() {
    x_.press_button(1, false);
    park_pointer();
}

Point WaylandRun::bar_cell(int column) const {
    if (!place_) throw std::runtime_error("the window was never found");
    return {place_->x + ((column - 1) * console::cell_width + console::cell_width / 2) * factor_,
            place_->y - title_bar_height * factor_ / 2};
}

bool WaylandRun::await_errors(const std::function<bool(const std::string& errors)>& done) {
    FolderWatch written(scratch(), true);
    const auto deadline = deadline_after();
    while (!done(errors())) {
        if (!program_.running() || !wait_readable({written.fd(), program_.exit_fd()}, deadline))
            return done(errors());
        written.drain();
    }
    return true;
}

void WaylandRun::park_pointer() {
    // The compositor keeps the pointer where it last saw it inside its screen, over whatever
    // was under it there: it leaves any window through the top right corner, which no window
    // covers and whose pixels the captures leave out, and then waits in the X server's margin.
    const XWindowAttributes screen = x_.attributes(screen_);
    x_.point_at(screen_, screen.width - 1, 0);
    x_.point_at(screen_, screen.width + 16, screen.height + 16);
}

Image WaylandRun::capture_without_pointer() {
    // The pointer is where it was parked, or where the compositor started it, at the top left.
    Image image = x_.capture(screen_);
    const int corner = std::min(pointer_corner * factor_, std::min(image.width, image.height));
    for (int y = 0; y < corner; ++y) {
        for (int x = 0; x < corner; ++x) {
            image.pixels[static_cast<std::size_t>(y * image.width + x)] = 0;
            image.pixels[static_cast<std::size_t>(y * image.width + image.width - 1 - x)] = 0;
        }
    }
    return image;
}

std::string WaylandRun::differences() {
    return differences_on(x_.capture(screen_), place_);
}

Image WaylandRun::shown() {
    return picture_on(x_.capture(screen_), place_);
}

Image WaylandRun::title_bar(Point picture, int width) {
    // What shows of it: the compositor may place the window with its frame partly above the
    // screen.
    const int top = std::max(0, picture.y - title_bar_height * factor_);
    return part_of(x_.capture(screen_), picture.x, top, width * factor_, picture.y - top);
}

bool WaylandRun::close_button_lit(Point picture, int width) {
    // The program's title bar lights its close button red under the pointer, whether the window
    // is active or not, and has no red otherwise: a quarter of the button's pixels red is lit.
    const Image bar = title_bar(picture, width);
    const int button = std::min(frame_button_width * factor_, bar.width);
    int red = 0;
    for (int y = 0; y < bar.height; ++y) {
        for (int x = bar.width - button; x < bar.width; ++x) {
            const std::uint32_t pixel = bar.at(x, y);
            const unsigned r = pixel >> 16 & 0xff, g = pixel >> 8 & 0xff, b = pixel & 0xff;
            if (r > 200 && g < 150 && b < 100) ++red;
        }
    }
    return bar.height > 0 && red * 4 >= button * bar.height;
}

std::string WaylandRun::await_frame_drawn() {
    if (!place_) return "the window was never found";
    return await_frame_drawn(*place_, picture_width);
}

std::string WaylandRun::await_frame_drawn(Point picture, int width) {
    // Nothing asks a Wayland client to draw its window again but an event for it. The pointer
    // coming over the close button of the window's title bar is one: the compositor tells the
    // program, in the order of everything it sent before, and the program's bar shows the
    // button lit, and unlit again once the pointer has gone. Only the button is looked at: the
    // rest of the title bar may change with the window's activation meanwhile.
    if (!title_bar(picture, width).width) return "no title bar above the window";
    const int f = factor_;
    point_at(picture.x + width * f - frame_button_width * f / 2,
             picture.y - title_bar_height * f / 2);
    const bool lit =
        x_.await([&] { return close_button_lit(picture, width); }, deadline_after(), ends());
    park_pointer();
    if (!lit) return "the close button never showed the pointer over it";
    if (!x_.await([&] { return !close_button_lit(picture, width); }, deadline_after(), ends()))
        return "the close button never showed the pointer gone";
    return {};
}

std::string WaylandRun::await_next_frame() {
    if (std::string shown = await(); !shown.empty()) return shown;
    if (std::string drawn = await_frame_drawn(); !drawn.empty()) return drawn;
    return await();
}

std::string WaylandRun::await_full_screen() {
    return await_shown([&] {
        const Image screen = capture_without_pointer();
        const Image part = picture_inside(screen, (screen.width - 1280) / 2,
                                          (screen.height - 1024) / 2 + (1024 - 800) / 2, 2);
        return part.width ? screen_differences(part, expected_.screen())
                          : std::string("not the picture doubled, black around it\n");
    });
}

void WaylandRun::type_letter(char32_t letter) {
    // The compositor takes its keymap from the X server once, as it starts: the letter is typed
    // with its key of the layout the run started with.
    x_.type_letter(letter);
}

std::string WaylandRun::page_location(const std::string& name) const {
    return page_file(name).string();
}

std::vector<std::string> WaylandRun::new_files() const {
    return entries(drive_c());
}

void WaylandRun::close() {
    if (!place_) throw std::runtime_error("the window was never found");
    const int f = factor_;
    click_at(place_->x + picture_width * f - frame_button_width * f / 2,
             place_->y - title_bar_height * f / 2);
}

void WaylandRun::click_window() {
    if (!place_) throw std::runtime_error("the window was never found");
    click_at(place_->x + picture_width * factor_ / 2, place_->y + picture_height * factor_ / 2);
}

void WaylandRun::expose_screen() {
    const Point at = x_.on_screen(screen_);
    const XWindowAttributes screen = x_.attributes(screen_);
    x_.expose(at.x, at.y, screen.width, screen.height);
}

console::MessageBox box_of(const program_texts::Report& report) {
    return {report.title(), report.text(), console::BoxButtons::yes_no};
}

console::BoxDialog box_dialog(const console::MessageBox& box) {
    return console::BoxDialog(box,
                              console::TitleBar::columns_for(console::BarButtons::box, box.title));
}

std::optional<Point> WaylandRun::await_box(const console::MessageBox& box) {
    const console::BoxDialog dialog = box_dialog(box);
    const Image expected = picture_of(dialog.screen(), dialog.columns(), dialog.rows());
    std::optional<Point> found;
    x_.await(
        [&] {
            found = find_picture(x_.capture(screen_), expected, factor_,
                                 [&](const Image& part) { return part.pixels == expected.pixels; });
            return found.has_value();
        },
        deadline_after(), ends());
    return found;
}

std::string WaylandRun::answer_box(const program_texts::Report& report, BoxReply reply) {
    return answer_box(box_of(report), reply);
}

std::string WaylandRun::await_report(const program_texts::Report& report) {
    if (!await_box(box_of(report)))
        return "no box titled \"" + report.title() + "\" showed its text; stderr: " + errors();
    return {};
}

std::string WaylandRun::focus_report(const program_texts::Report& report) {
    const std::optional<Point> at = await_box(box_of(report));
    if (!at) return "no box titled \"" + report.title() + "\" showed its text; stderr: " + errors();
    // weston gives a new window no keyboard: a click into the box does.
    click_at(at->x + 2, at->y + 2);
    return {};
}

std::string WaylandRun::answer_box(const console::MessageBox& box, BoxReply reply) {
    const std::optional<Point> at = await_box(box);
    if (!at) return "no box titled \"" + box.title + "\" showed its text; stderr: " + errors();
    const console::BoxDialog dialog = box_dialog(box);
    const int f = factor_;
    switch (reply) {
        case BoxReply::enter:
        case BoxReply::n_key:
            // Whether a new window gets the keyboard is the compositor's choice.
            click_at(at->x + 2, at->y + 2);
            x_.key(reply == BoxReply::enter ? "Return" : "n");
            break;
        case BoxReply::click_yes:
        case BoxReply::click_no: {
            const std::optional<Point> button = box_button(dialog, reply);
            if (!button) return "the box has no button for " + box_reply_name(reply);
            click_at(at->x + button->x * f, at->y + button->y * f);
            break;
        }
        case BoxReply::close_button:
            click_at(at->x + dialog.width() * f - frame_button_width * f / 2,
                     at->y - title_bar_height * f / 2);
            break;
    }
    const Image expected = picture_of(dialog.screen(), dialog.columns(), dialog.rows());
    const bool gone = x_.await([&] {
        const Image part =
            part_of(x_.capture(screen_), at->x, at->y, dialog.width(), dialog.height(), factor_);
        return part.pixels != expected.pixels;
    });
    if (!gone) return "the box \"" + box.title + "\" stayed open after its answer";
    return {};
}

}  // namespace e2e
