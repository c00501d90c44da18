// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>
#include <optional>

#include "console/hosts/wayland/surface.h"
#include "console/model/message_box.h"

struct wl_surface;

namespace console::wayland {

class Globals;

// The message box as a window of its own with no parent, as the Windows box has no owner:
// titled like the box, the box's screen drawn at the main window's factor, answered by the keys
// and clicks aimed at it. Its frame is the main window's kind: the compositor's, or its own
// title bar with the title and a close button only, for which the box is widened. Where it goes,
// whether it stays above and whether it gets the keyboard is the compositor's choice.
class BoxWindow {
public:
    // `closed` runs when the box's window is closed (its bar's close button, or the
    // compositor's close).
    BoxWindow(const Globals& globals, const MessageBox& box, int factor,
              std::function<void()> closed);

    wl_surface* surface() const { return window_.surface(); }
    Toplevel& window() { return window_; }
    // A key pressed, or repeating, while the box has the keyboard: the answer, if the key
    // gives one; else the focus may have moved, and the box shows it.
    std::optional<BoxAnswer> press(const KeyDown& down, bool repeat);
    // A click at a point of the box's surface.
    std::optional<BoxAnswer> click(double x, double y) const;
    BoxAnswer answer_on_close() const { return dialog_.answer_on_close(); }
    BoxAnswer answer_of(int button) const { return dialog_.answer_of(button); }
    int focused() const { return dialog_.focused(); }
    const MessageBox& box() const { return box_; }

private:
    void paint();

    MessageBox box_;
    BoxDialog dialog_;
    Toplevel window_;
};

}  // namespace console::wayland
