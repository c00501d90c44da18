// SPDX-License-Identifier: GPL-2.0-or-later
// The window's arithmetic on Windows: its rectangle, its client area and its picture.
#include "console/hosts/win32/window_layout.h"

#include <algorithm>

#include "console/model/picture.h"

namespace console::win32 {

int density_factor(unsigned dpi) {
    return std::max(1, static_cast<int>(dpi / 96));
}

Layout windowed_layout(const FrameFacts& facts, int left, int top) {
    Layout layout;
    layout.factor = density_factor(facts.dpi);
    layout.client_width = picture_width * layout.factor;
    layout.client_height = picture_height * layout.factor;
    layout.picture = {0, 0, layout.client_width, layout.client_height};
    const Insets frame = facts.frame_at_dpi.value_or(facts.frame_now);
    layout.window = {left, top, left + frame.left + layout.client_width + frame.right,
                     top + frame.top + layout.client_height + frame.bottom};
    return layout;
}

Layout full_screen_layout(const Rect& monitor) {
    Layout layout;
    layout.window = monitor;
    layout.client_width = monitor.width();
    layout.client_height = monitor.height();
    layout.factor =
        std::max(1, std::min(monitor.width() / picture_width, monitor.height() / picture_height));
    const int width = picture_width * layout.factor, height = picture_height * layout.factor;
    const int left = std::max(0, (monitor.width() - width) / 2);
    const int top = std::max(0, (monitor.height() - height) / 2);
    layout.picture = {left, top, left + width, top + height};
    return layout;
}

bool refit_wanted(bool minimised, bool size_changed) {
    return !minimised && size_changed;
}

}  // namespace console::win32
