// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <optional>

#include "tests/e2e/driver/waits.h"

namespace e2e {

// The damage a window's drawing reports (the DAMAGE extension), one event per drawing
// request, so that a watcher sleeps until the pixels change instead of polling them.
// Rectangles are in the window's own coordinates; a window's damage includes its children's.
class DamageWatch {
public:
    // Whether the X server offers DAMAGE at all; without it nothing reports a drawing.
    static bool available(Display* display);

    DamageWatch(Display* display, Window window);
    ~DamageWatch();
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;

    Window window() const { return window_; }
    // Drops whatever damage has been reported so far.
    void drain();
    // The next damaged rectangle of this window, when it was read from the connection;
    // nullopt at the deadline. Other events read meanwhile are dropped.
    struct Seen {
        XRectangle area;
        Clock::time_point at;
    };
    std::optional<Seen> next(Clock::time_point deadline);
    // Whether `event` is a drawing of this window.
    bool reports(const XEvent& event) const;

private:
    std::optional<Seen> take_queued();

    Display* display_;
    Window window_;
    int event_base_ = 0;
    Damage damage_ = 0;
};

}  // namespace e2e
