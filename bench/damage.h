// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <optional>

#include "bench/measure.h"

namespace bench {

// The damage a window's drawing reports, one event per drawing request, so that a measurer can
// sleep until the pixels change instead of polling them. Rectangles are in the window's own
// coordinates.
class DamageWatch {
public:
    DamageWatch(Display* display, Window window);
    ~DamageWatch();
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;

    // Drops whatever damage has been reported so far.
    void drain();
    // The next damaged rectangle, when it was read from the connection; nullopt at the deadline.
    struct Seen {
        XRectangle area;
        Clock::time_point at;
    };
    std::optional<Seen> next(Clock::time_point deadline);

private:
    std::optional<Seen> take_queued();

    Display* display_;
    int event_base_ = 0;
    Damage damage_ = 0;
};

// Whether a damaged rectangle covers any pixel of a cell (row and column from 1).
bool touches_cell(const XRectangle& area, int row, int column);

}  // namespace bench
