// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/weston/weston_run.h"

#include <algorithm>
#include <stdexcept>

#include "console/model/picture.h"
#include "tests/e2e/driver/own_bar.h"
#include "tests/e2e/driver/x_server.h"
#include "tests/e2e/weston/weston_clipboard.h"

namespace e2e {

namespace {

// The pointer, parked at one of the screen's top corners, covers no more of it than this.
constexpr int pointer_corner = 32;

// Room in the X server for the compositor's screen at its scale.
int room(int units, int scale) {
    return units * scale + 64;
}

// weston's screen, one window of the X server, looked at again whenever its DAMAGE says it was
// drawn.
class WestonScreen : public OutputScreen {
public:
    WestonScreen(int factor, XSession& x, Window window)
        : OutputScreen(factor), x_(x), window_(window) {}

    const Image& capture() override { return last_ = x_.capture(window_); }
    bool await(const std::function<bool()>& done, Clock::time_point deadline,
               const std::vector<int>& ends) override {
        return x_.await(done, deadline, ends);
    }

protected:
    // The top corners painted black: the pointer is where it was parked, or where the
    // compositor started it, at the top left.
    Image full_screen_capture() override {
        Image image = x_.capture(window_);
        const int corner = std::min(pointer_corner * factor(), std::min(image.width, image.height));
        for (int y = 0; y < corner; ++y) {
            for (int x = 0; x < corner; ++x) {
                image.pixels[static_cast<std::size_t>(y * image.width + x)] = 0;
                image.pixels[static_cast<std::size_t>(y * image.width + image.width - 1 - x)] = 0;
            }
        }
        return image;
    }

private:
    XSession& x_;
    Window window_;
    Image last_;
};

// Keys and the pointer through XTest into weston's window. The compositor follows the X
// server's pointer only from where it comes into its window, and keeps the pointer where it
// last saw it there, over whatever was under it: a move comes in from the X server's margin,
// straight to the point, unless a button is held; after a gesture the pointer leaves through
// the top right corner, which no window covers and whose pixels the captures leave out, and
// waits in the margin.
class WestonInput : public Input {
public:
    WestonInput(XSession& x, Window window) : x_(x), window_(window) { park(); }

    void type(const std::string& keys) override { x_.type(keys); }
    void key(const std::string& chord) override { x_.key(chord); }
    // The compositor took its keymap from the X server once, as it started: the letter is
    // typed with its key of the layout the run started with.
    void type_letter(char32_t letter) override {
        if (!x_.type_letter(letter))
            throw std::runtime_error("the layout of the run has no key for the letter");
    }
    void move(Point at) override {
        if (held_ == 0) {
            const XWindowAttributes screen = x_.attributes(window_);
            x_.point_at(window_, screen.width + 16, screen.height + 16);
        }
        x_.point_at(window_, at.x, at.y);
    }
    void button(int number, bool down) override {
        x_.press_button(number, down);
        held_ += down ? 1 : -1;
    }
    void gesture_done() override { park(); }

private:
    void park() {
        const XWindowAttributes screen = x_.attributes(window_);
        x_.point_at(window_, screen.width - 1, 0);
        x_.point_at(window_, screen.width + 16, screen.height + 16);
    }

    XSession& x_;
    Window window_;
    int held_ = 0;
};

}  // namespace

// weston on its X11 backend, in an X server of the run's own (its headless backend has no
// seat), and the program's own frame on it.
class WestonDesktop : public Desktop, public Clipboard {
public:
    explicit WestonDesktop(const RunSetup& setup)
        : server_(room(1280, setup.options.factor), room(1024, setup.options.factor)),
          x_(server_.display()),
          scratch_(setup.scratch) {
        // The compositor takes its keymap from the X server when it starts.
        if (!setup.options.layout.empty()) server_.set_layout(setup.options.layout);
        weston_.emplace(server_.display(), WestonOptions{.scale = setup.options.factor});
        window_ = x_.wait_window("Weston Compositor - screen0", deadline_after(),
                                 {weston_->process().exit_fd()});
        x_.watch_drawing(window_);
        screen_.emplace(setup.options.factor, x_, window_);
        input_.emplace(x_, window_);
        // Keys reach the compositor while its screen has the focus, long before they are
        // typed.
        x_.focus(window_);
        frame_.emplace(*screen_, *input_);
    }

    XSession& x() { return x_; }
    Weston& weston() { return *weston_; }
    Window window() const { return window_; }
    WestonScreen& output() { return *screen_; }
    OwnBarFrame& own_frame() { return *frame_; }

    Screen& screen() override { return *screen_; }
    Input& input() override { return *input_; }
    Clipboard& clipboard() override { return *this; }
    Frame& frame() override { return *frame_; }
    std::vector<std::string> environment() const override { return weston_->client_environment(); }
    // weston runs in the X server, where the desktop's own screen reader runs too.
    std::string x_display() const override { return server_.display(); }
    std::vector<int> ends() override {
        std::vector<int> fds = {weston_->process().exit_fd()};
        if (clipboard_) fds.push_back(clipboard_->process().exit_fd());
        return fds;
    }

    // The driver's own client of the core data device: weston 10 offers no primary selection.
    std::string set(const std::string& text, SelectionName which) override {
        if (which != SelectionName::clipboard) return "weston 10 offers no primary selection";
        helper().set(text);
        return {};
    }
    std::string await(const std::string& text, SelectionName which, ProgramRun& run) override {
        if (which != SelectionName::clipboard) return "weston 10 offers no primary selection";
        // The helper's window takes the keyboard: the keys before must have reached the
        // program's first. They have once it has drawn itself for a pointer event that came
        // after them.
        if (std::string drawn = run.await_next_frame(); !drawn.empty())
            return "before the clipboard was read: " + drawn;
        const std::string held = helper().await(text, run.ends());
        const bool active = screen_->await(
            [&] {
                const std::optional<Point> picture = screen_->last_place();
                return picture && frame_->bar().shows_active(*picture);
            },
            deadline_after(), run.ends());
        if (!active)
            return held + (held.empty() ? "" : "; ") + "the window never had the keyboard back";
        return held;
    }

private:
    WestonClipboard& helper() {
        if (!clipboard_)
            clipboard_.emplace(std::vector<std::string>{WESTON_CLIPBOARD},
                               weston_->client_environment(), scratch_ / "clipboard.log");
        return *clipboard_;
    }

    XServer server_;
    XSession x_;
    std::filesystem::path scratch_;
    std::optional<Weston> weston_;
    Window window_ = 0;
    std::optional<WestonScreen> screen_;
    std::optional<WestonInput> input_;
    std::optional<OwnBarFrame> frame_;
    std::optional<WestonClipboard> clipboard_;
};

extern const Kind weston_kind{
    .name = "Weston",
    .program = Program::linux_program,
    .needs = {.commands = {"Xvfb", "setxkbmap", "weston"}, .packages = E2E_KIND_PACKAGES},
    .user = RunUser::test,
    .has = {.reader = true, .own_bar = true, .desktop_reader = true},
    .start = [](const RunOptions& options) -> std::unique_ptr<ProgramRun> {
        return std::make_unique<WestonRun>(options);
    },
};

WestonRun::WestonRun(const RunOptions& options)
    : ProgramRun(weston_kind, options,
                 [](const RunSetup& setup) { return std::make_unique<WestonDesktop>(setup); }) {}

WestonDesktop& WestonRun::weston_desktop() {
    return static_cast<WestonDesktop&>(desktop());
}

XSession& WestonRun::x() {
    return weston_desktop().x();
}

Weston& WestonRun::weston() {
    return weston_desktop().weston();
}

Window WestonRun::screen() {
    return weston_desktop().window();
}

std::optional<Point> WestonRun::place() {
    return weston_desktop().output().last_place();
}

std::string WestonRun::await_frame_drawn() {
    if (!place()) return "the window was never found";
    return await_frame_drawn(*place(), console::picture_width);
}

std::string WestonRun::await_frame_drawn(Point picture, int width) {
    return weston_desktop().own_frame().bar().await_drawn(picture, width / console::cell_width,
                                                          ends());
}

void WestonRun::click_window() {
    const Point picture = weston_desktop().output().place();
    click_at(picture.x + console::picture_width * factor() / 2,
             picture.y + console::picture_height * factor() / 2);
}

void WestonRun::expose_screen() {
    XSession& x = this->x();
    const Point at = x.on_screen(screen());
    const XWindowAttributes a = x.attributes(screen());
    x.expose(at.x, at.y, a.width, a.height);
}

std::string WestonRun::answer_box(const console::MessageBox& box, BoxReply reply) {
    return weston_desktop().own_frame().box().answer(box, reply, *this);
}

std::optional<Point> WestonRun::await_box(const console::MessageBox& box) {
    return weston_desktop().own_frame().box().await(box, *this);
}

void WestonRun::point_at(int x, int y) {
    desktop().input().move({x, y});
}

void WestonRun::click_at(int x, int y, int button) {
    desktop().input().click({x, y}, button);
}

void WestonRun::press_at(int x, int y) {
    desktop().input().move({x, y});
    desktop().input().button(1, true);
}

void WestonRun::release_button() {
    desktop().input().button(1, false);
    desktop().input().gesture_done();
}

Point WestonRun::bar_cell(int column) {
    return weston_desktop().own_frame().bar().cell(weston_desktop().output().place(), column);
}

bool WestonRun::await_errors(const std::function<bool(const std::string& errors)>& done) {
    FolderWatch written(scratch(), true);
    const auto deadline = deadline_after();
    while (!done(errors())) {
        if (!process().running() || !wait_readable({written.fd(), process().exit_fd()}, deadline))
            return done(errors());
        written.drain();
    }
    return true;
}

}  // namespace e2e
