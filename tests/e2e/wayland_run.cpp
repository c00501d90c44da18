// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/wayland_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "console/model/picture.h"
#include "tests/e2e/picture_search.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/road_steps.h"
#include "tests/e2e/screen_match.h"

namespace e2e {

namespace {

using console::picture_height;
using console::picture_width;

// libdecor's frame where the compositor draws none: a title bar this high above the window,
// its close button the last this wide of it, in the compositor's units.
constexpr int title_bar_height = 24;
constexpr int frame_button_width = 32;
// The pointer, parked at one of the screen's top corners, covers no more of it than this.
constexpr int pointer_corner = 32;

}  // namespace

Compositor::Compositor(const std::string& display, CompositorOptions options) {
    ::chmod(runtime_.path().c_str(), 0700);
    // No animations: the screen and each window show at once as they are, never faded in or
    // zoomed, so that every capture shows the window's own pixels.
    const std::filesystem::path config = log_.path() / "weston.ini";
    {
        std::ofstream out(config);
        out << "[shell]\nstartup-animation=none\nanimation=none\nclose-animation=none\n"
               "focus-animation=none\nbackground-color=0xff304050\n";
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
    weston_ =
        Child(argv,
              {options.seat ? "DISPLAY=" + display : "DISPLAY",
               "XDG_RUNTIME_DIR=" + runtime_.path().string(), "WAYLAND_DISPLAY", "WAYLAND_SOCKET"},
              "/", log_.path() / "weston.log");
    if (!wait_until([&] { return std::filesystem::exists(runtime_.path() / socket); }))
        throw std::runtime_error("weston did not start: " + log());
}

std::vector<std::string> Compositor::client_environment() const {
    return {"DISPLAY", "WAYLAND_SOCKET", "WAYLAND_DISPLAY=" + socket,
            "XDG_RUNTIME_DIR=" + runtime_.path().string()};
}

std::string Compositor::log() const {
    return read_file(log_.path() / "weston.log");
}

namespace {

// Room in the X server for the compositor's screen at its scale.
int room(int units, int scale) {
    return units * scale + 64;
}

}  // namespace

WaylandRun::WaylandRun(WaylandOptions options)
    : server_(room(options.compositor.width, options.compositor.scale),
              room(options.compositor.height, options.compositor.scale)),
      x_(server_.display()),
      factor_(options.compositor.scale) {
    // The compositor takes its keymap from the X server when it starts.
    if (!options.layout.empty()) server_.set_layout(options.layout);
    compositor_.emplace(server_.display(), options.compositor);
    screen_ = x_.wait_window("Weston Compositor - screen0");
    park_pointer();
    // Keys reach the compositor while its screen has the focus, long before they are typed.
    x_.focus(screen_);
    std::vector<std::string> environment = compositor_->client_environment();
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    program_ = Child({program_path().string()}, environment, drive_c(), scratch_.path() / "stderr");
}

void WaylandRun::point_at(int x, int y) {
    // The compositor follows the X server's pointer only from where it comes into the
    // compositor's window: in from the X server's margin, straight to the point.
    const XWindowAttributes screen = x_.attributes(screen_);
    x_.point_at(screen_, screen.width + 16, screen.height + 16);
    x_.point_at(screen_, x, y);
}

void WaylandRun::click_at(int x, int y) {
    point_at(x, y);
    x_.click(screen_, x, y);
    park_pointer();
}

void WaylandRun::park_pointer() {
    // The compositor draws the pointer on its screen: it waits at the top right corner, over
    // the compositor's panel where no window goes.
    point_at(x_.attributes(screen_).width - 1, 0);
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

std::string WaylandRun::errors() const {
    return read_file(scratch_.path() / "stderr");
}

std::string WaylandRun::await() {
    const Image expected = picture_of(expected_, console::screen_columns, console::screen_rows);
    const auto agrees = [&](const Image& part) {
        return screen_differences(part, expected_).empty();
    };
    std::string differences;
    const bool shown = wait_until([&] {
        const Image screen = x_.capture(screen_);
        if (place_) {
            const Image part =
                part_of(screen, place_->x, place_->y, picture_width, picture_height, factor_);
            differences = part.width ? screen_differences(part, expected_)
                                     : "the window's picture is not where it was\n";
            if (differences.empty()) return true;
        }
        if (const std::optional<Point> found = find_picture(screen, expected, factor_, agrees)) {
            place_ = found;
            return true;
        }
        return false;
    });
    if (shown) return {};
    if (differences.empty()) differences = "the window never showed:\n" + describe(expected_);
    return differences + "stderr: " + errors();
}

Image WaylandRun::shown() {
    if (!place_) return {};
    return part_of(x_.capture(screen_), place_->x, place_->y, picture_width, picture_height,
                   factor_);
}

std::string WaylandRun::await_title() {
    expected_ = title_screen();
    return await();
}

void WaylandRun::expect_question(int index) {
    add_question(expected_, index);
    typed_.clear();
}

std::string WaylandRun::type_answer(const std::string& keys) {
    // A handful of keys at a time stays well inside the key buffer's 15 places.
    constexpr std::size_t handful = 8;
    for (std::size_t start = 0; start < keys.size(); start += handful) {
        const std::string some = keys.substr(start, handful);
        x_.type(some);
        for (const char key : some) add_typed(expected_, typed_, key);
        if (std::string differences = await(); !differences.empty()) return differences;
    }
    return {};
}

void WaylandRun::enter() {
    x_.key("Return");
    add_enter(expected_);
}

std::string WaylandRun::await_closing(int lines, const std::string& location, bool prompt) {
    expected_ = closing_screen(lines, location, prompt);
    return await();
}

void WaylandRun::click_close_button() {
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
    Display* display = x_.display();
    const XWindowAttributes screen = x_.attributes(screen_);
    XSetWindowAttributes over{};
    over.override_redirect = True;
    over.background_pixel = WhitePixel(display, DefaultScreen(display));
    const Window cover = XCreateWindow(
        display, DefaultRootWindow(display), screen.x, screen.y,
        static_cast<unsigned>(screen.width), static_cast<unsigned>(screen.height), 0,
        CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &over);
    XMapRaised(display, cover);
    XSync(display, False);
    XDestroyWindow(display, cover);
    XSync(display, False);
}

std::optional<Point> WaylandRun::await_box(const console::MessageBox& box) {
    const console::BoxDialog dialog(box);
    const Image expected = picture_of(dialog.screen(), dialog.columns(), dialog.rows());
    std::optional<Point> found;
    wait_until([&] {
        found = find_picture(x_.capture(screen_), expected, factor_,
                             [&](const Image& part) { return part.pixels == expected.pixels; });
        return found.has_value();
    });
    return found;
}

std::string WaylandRun::answer_box(const console::MessageBox& box, Reply reply) {
    const std::optional<Point> at = await_box(box);
    if (!at) return "no box titled \"" + box.title + "\" showed its text; stderr: " + errors();
    const console::BoxDialog dialog(box);
    const int f = factor_;
    switch (reply) {
        case Reply::enter:
        case Reply::key_n:
            // Whether a new window gets the keyboard is the compositor's choice.
            click_at(at->x + 2, at->y + 2);
            x_.key(reply == Reply::enter ? "Return" : "n");
            break;
        case Reply::click_no: {
            // The No button: the first point of the box that a click answers No at.
            std::optional<Point> no;
            for (int y = 0; y < dialog.height() && !no; y += 4)
                for (int x = 0; x < dialog.width() && !no; x += 4)
                    if (dialog.click(x, y) == console::BoxAnswer::no) no = Point{x + 2, y + 2};
            if (!no) return "the box has no No button";
            click_at(at->x + no->x * f, at->y + no->y * f);
            break;
        }
        case Reply::close_button:
            click_at(at->x + dialog.width() * f - frame_button_width * f / 2,
                     at->y - title_bar_height * f / 2);
            break;
    }
    const Image expected = picture_of(dialog.screen(), dialog.columns(), dialog.rows());
    const bool gone = wait_until([&] {
        const Image part =
            part_of(x_.capture(screen_), at->x, at->y, dialog.width(), dialog.height(), factor_);
        return part.pixels != expected.pixels;
    });
    if (!gone) return "the box \"" + box.title + "\" stayed open after its answer";
    return {};
}

}  // namespace e2e
