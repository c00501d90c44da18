// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include "console/hosts/wayland/surface.h"
#include "console/model/message_box.h"

struct libdecor;
struct wl_surface;

namespace console::wayland {

class Globals;

// A box asked for by the program thread and answered on the window thread, one at a time.
class BoxExchange {
public:
    // Program thread: asks for `box`, tells the window thread with `wake`, and waits for the
    // answer.
    BoxAnswer ask(const MessageBox& box, const std::function<void()>& wake);
    // Window thread: the box asked for since the last look, if any.
    std::optional<MessageBox> take();
    void answer(BoxAnswer answer);

private:
    std::mutex mutex_;
    std::condition_variable answered_;
    std::optional<MessageBox> request_;
    std::optional<BoxAnswer> answer_;
};

// The message box as a window of its own with no parent, as the Windows box has no owner:
// libdecor's frame titled like the box, the box's screen drawn at the main window's factor,
// answered by the keys and clicks aimed at it. Where it goes, whether it stays above and
// whether it gets the keyboard is the compositor's choice.
class BoxWindow {
public:
    // `closed` runs when the box's window is closed (its frame's close button).
    BoxWindow(const Globals& globals, libdecor* decor, const MessageBox& box, int factor,
              std::function<void()> closed);

    wl_surface* surface() const { return window_.surface(); }
    Toplevel& window() { return window_; }
    // A key pressed, or repeating, while the box has the keyboard: the answer, if the key
    // gives one; else the focus may have moved, and the box shows it.
    std::optional<BoxAnswer> press(const KeyDown& down, bool repeat);
    // A click at a point of the box's surface.
    std::optional<BoxAnswer> click(double x, double y) const;
    BoxAnswer answer_on_close() const { return dialog_.answer_on_close(); }

private:
    void paint();

    BoxDialog dialog_;
    Toplevel window_;
};

}  // namespace console::wayland
