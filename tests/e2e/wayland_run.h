// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/model/message_box.h"
#include "console/model/text_screen.h"
#include "tests/e2e/box_text.h"
#include "tests/e2e/processes.h"
#include "tests/e2e/x_session.h"

namespace e2e {

struct CompositorOptions {
    int scale = 1;     // The output's whole scale.
    int width = 1024;  // The output's size in the compositor's units.
    int height = 768;
    bool seat = true;  // False: the headless backend, which has no seat at all.
};

// A Wayland compositor of the test's own: weston, shown as one window in the test's X server
// (where its screen is captured and keys typed into it), or headless with no seat.
class Compositor {
public:
    // `display` is the X server that the compositor's window goes to (unused when headless).
    Compositor(const std::string& display, CompositorOptions options);
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // The environment of a program that is to find this compositor and no X server.
    std::vector<std::string> client_environment() const;
    Child& process() { return weston_; }
    std::string log() const;

    static inline const std::string socket = "wayland-test";

private:
    TempFolder runtime_;
    TempFolder log_;
    Child weston_;
};

struct WaylandOptions {
    CompositorOptions compositor;
    std::string layout;  // The X server's keyboard layout, which the compositor takes on.
    std::vector<std::string> environment;  // Added to the program's.
};

// One run of the real program under a compositor of its own in an X server of its own, in a
// fresh folder that is its drive C, with the screen the test expects it to show. The steps
// read as ProgramRun's do; the window is found anywhere on the compositor's screen.
class WaylandRun {
public:
    explicit WaylandRun(WaylandOptions options = {});
    WaylandRun(const WaylandRun&) = delete;
    WaylandRun& operator=(const WaylandRun&) = delete;

    XSession& x() { return x_; }
    // The compositor's screen: one X window.
    Window screen() const { return screen_; }
    Compositor& compositor() { return *compositor_; }
    const std::filesystem::path& drive_c() const { return drive_c_.path(); }
    Child& process() { return program_; }
    std::string errors() const;
    // The factor the window's picture is expected at: the output's scale.
    int factor() const { return factor_; }

    console::TextScreen& expected() { return expected_; }
    // Waits until the compositor's screen shows the expected screen in the window; empty, or
    // the differences (or why the window was not found).
    std::string await();
    // Where the window's picture was last found on the compositor's screen.
    std::optional<Point> place() const { return place_; }
    // The window's picture there now, at factor 1; empty when it is not there.
    Image shown();
    // The compositor's whole screen, the top corners where the pointer waits painted black.
    Image capture_without_pointer();

    std::string await_title();
    void expect_question(int index);
    std::string await_question(int index) {
        expect_question(index);
        return await();
    }
    std::string type_answer(const std::string& keys);
    void enter();
    std::string await_closing(int lines, const std::string& location, bool prompt);

    // The close button of the window's frame, which libdecor draws where the compositor draws
    // none, above the window's right end.
    void click_close_button();
    // Gives the window the keyboard back, with a click into its picture.
    void click_window();
    // Makes the compositor repaint its whole screen from the windows' buffers as they are: a
    // window of the X server laid over the compositor's and taken away again.
    void expose_screen();

    // How a test answers a message box: a key (after a click into the box's margin has given
    // it the keyboard), a click on its No button, or its frame's close button.
    enum class Reply { enter, key_n, click_no, close_button };
    // Waits for a message box that shows `box` (its own window), and answers it. Returns a
    // failure text, or empty.
    std::string answer_box(const console::MessageBox& box, Reply reply);
    // Where the box's picture shows on the compositor's screen, once it does.
    std::optional<Point> await_box(const console::MessageBox& box);

    std::optional<int> exit_code(Clock::duration limit = patience) {
        return program_.wait_exit(limit);
    }

private:
    void point_at(int x, int y);
    void click_at(int x, int y);
    void park_pointer();

    XServer server_;
    XSession x_;
    std::optional<Compositor> compositor_;
    Window screen_ = 0;
    int factor_ = 1;
    TempFolder drive_c_;
    TempFolder scratch_;
    Child program_;
    std::optional<Point> place_;
    console::TextScreen expected_;
    std::string typed_;
};

}  // namespace e2e
