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

    // Waits until the bar above one of the program's pictures (a box's), whose top left corner
    // is at `picture` and which is `width` wide at factor 1, has drawn itself for events sent
    // after everything before (the pointer over its close button and gone again); empty, or
    // what was missed.
    std::string await_frame_drawn(Point picture, int width);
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

private:
    WestonDesktop& weston_desktop();
};

// The box as its window shows it under weston: wide enough for its own title bar to show the
// whole title.
inline console::BoxDialog box_dialog(const console::MessageBox& box) {
    return box_dialog(box, true);
}

}  // namespace e2e
