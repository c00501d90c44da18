// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>
#include <optional>

#include "console/model/message_box.h"
#include "tests/e2e/driver/drawn_box.h"
#include "tests/e2e/driver/program_run.h"
#include "tests/e2e/driver/x_session.h"
#include "tests/e2e/weston/weston.h"

namespace e2e {

extern const Kind weston_kind;
class WestonDesktop;

// The Linux program under weston of its own, shown as one window in an X server of the run's
// own, in a fresh folder that is its drive C. weston draws no frames: the program draws its own
// title bar, whose close button closes the window, and whose button lit for the pointer over
// it is the window's drawing asked for. The window is found anywhere on weston's screen; the
// output's scale is the run's factor. Keys and the pointer go through XTest into weston's
// window, which takes its keymap from the X server as it starts; the clipboard is the driver's
// own client of weston's (which offers no primary selection).
class WestonRun : public ProgramRun {
public:
    explicit WestonRun(const RunOptions& options = {});

    XSession& x();
    // The compositor, and its screen: one X window.
    Weston& weston();
    Window screen();
    // Where the window's picture was last found on the compositor's screen.
    std::optional<Point> place();

    // Waits until the window's title bar has drawn itself for events sent after everything
    // before (the pointer over its close button and gone again); empty, or what was missed.
    std::string await_frame_drawn();
    // The same for the bar above another of the program's pictures (a box's), whose top left
    // corner is at `picture` and which is `width` wide at factor 1.
    std::string await_frame_drawn(Point picture, int width);
    // Gives the window the keyboard back, with a click into its picture.
    void click_window();
    // Makes the compositor repaint its whole screen from the windows' buffers as they are: a
    // window of the X server laid over the compositor's and taken away again.
    void expose_screen();

    // A key (after a click into the box's margin has given it the keyboard), a click on one of
    // its buttons, or its bar's close button, for any box of the program's as its model lays it
    // out.
    using ProgramRun::answer_box;
    std::string answer_box(const console::MessageBox& box, BoxReply reply);
    // Where the box's picture shows on the compositor's screen, once it does.
    std::optional<Point> await_box(const console::MessageBox& box);

    // The pointer at a point of the compositor's screen, come in from outside it; a click there
    // with a button (1 the left, 3 the right), after which the pointer is parked again.
    void point_at(int x, int y);
    void click_at(int x, int y, int button = 1);
    // The left button pressed at a point and held; released wherever the pointer is then, after
    // which the pointer is parked.
    void press_at(int x, int y);
    void release_button();
    // The middle of a cell (column 1 to 80) of the window's own title bar on the compositor's
    // screen.
    Point bar_cell(int column);
    // Waits until the program's standard error (its protocol trace, in a run started with
    // WAYLAND_DEBUG=client) satisfies `done`, looking again each time the program writes it;
    // false when the program ended or the patience ran out first.
    bool await_errors(const std::function<bool(const std::string& errors)>& done);

private:
    WestonDesktop& weston_desktop();
};

// The box as its window shows it under weston: wide enough for its own title bar to show the
// whole title.
inline console::BoxDialog box_dialog(const console::MessageBox& box) {
    return box_dialog(box, true);
}

}  // namespace e2e
