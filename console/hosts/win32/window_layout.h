// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>

#include "console/model/geometry.h"
#include "console/model/picture.h"

// The window's arithmetic on Windows: from the density of the window's monitor and what the
// system says of the frame, where the window goes and where its picture lies in it. Plain
// numbers, no system calls, so that each case is a row of a table test.
namespace console::win32 {

// How far the frame reaches beyond the client area on each side.
struct Insets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const Insets&, const Insets&) = default;
};

// What the system tells of the window's frame.
struct FrameFacts {
    unsigned dpi = 96;  // The density of the monitor the window is on.
    // The frame the system computes for that density (AdjustWindowRectExForDpi), on the
    // systems that have it. The frame for the system's density (AdjustWindowRectEx) is wrong
    // on a monitor of another density, which a per-monitor aware window meets.
    std::optional<Insets> frame_at_dpi;
    // The frame the window has now: its rectangle less its client rectangle. Right where the
    // system has no frame for a density, since the frame then keeps one size everywhere.
    Insets frame_now;
};

struct Layout {
    Rect window;  // On the screen.
    int client_width = 0;
    int client_height = 0;
    Rect picture;  // In the client area: the 640x400 picture times `factor`.
    int factor = 1;
    Placement placement() const { return {factor, picture.x, picture.y}; }
    friend bool operator==(const Layout&, const Layout&) = default;
};

// The largest whole factor not above the density's scale, at least 1: 144 dpi (150 %) is 1.
int density_factor(unsigned dpi);

// The framed window with its top left corner at (left, top), its client area the picture at
// the density's factor.
Layout windowed_layout(const FrameFacts& facts, int left, int top);

// The full-screen view: the whole monitor, the picture centred at the largest whole factor
// that fits, black around it.
Layout full_screen_layout(const Rect& monitor);

// The client area's pixels that show the cells of `area`: what a change of them repaints.
Rect cells_in_client(const Layout& layout, CellArea area);

// Whether a change of the window's place calls for fitting its size again: not while it is
// minimised (its client area is then empty) and not for a move or an activation.
bool refit_wanted(bool minimised, bool size_changed);

}  // namespace console::win32
