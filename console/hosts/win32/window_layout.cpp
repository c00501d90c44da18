// SPDX-License-Identifier: GPL-2.0-or-later
// The window's arithmetic on Windows: its rectangle, its client area and its picture.
#include "console/hosts/win32/window_layout.h"

#include <algorithm>

namespace console::win32 {

int density_factor(unsigned dpi) {
    return whole_factor(static_cast<int>(dpi), 96);
}

Layout windowed_layout(const FrameFacts& facts, int left, int top) {
    Layout layout;
    layout.factor = density_factor(facts.dpi);
    layout.client_width = picture_width * layout.factor;
    layout.client_height = picture_height * layout.factor;
    layout.picture = {0, 0, layout.client_width, layout.client_height};
    const Insets frame = facts.frame_at_dpi.value_or(facts.frame_now);
    layout.window = {left, top, frame.left + layout.client_width + frame.right,
                     frame.top + layout.client_height + frame.bottom};
    return layout;
}

Layout full_screen_layout(const Rect& monitor) {
    const Placement fit = fitted(monitor.width, monitor.height);
    // A monitor smaller than the picture shows the picture's top left corner, where the
    // program's lines begin, rather than cutting into them from every side.
    const Placement at{fit.factor, std::max(0, fit.left), std::max(0, fit.top)};
    Layout layout;
    layout.window = monitor;
    layout.client_width = monitor.width;
    layout.client_height = monitor.height;
    layout.factor = at.factor;
    layout.picture = {at.left, at.top, picture_width * at.factor, picture_height * at.factor};
    return layout;
}

Rect cells_in_client(const Layout& layout, CellArea area) {
    return placed(cell_pixels(area), layout.placement(), layout.client_width, layout.client_height);
}

bool refit_wanted(bool minimised, bool size_changed) {
    return !minimised && size_changed;
}

}  // namespace console::win32
