// SPDX-License-Identifier: GPL-2.0-or-later
#include "bench/damage.h"

#include <poll.h>

#include <stdexcept>

namespace bench {

DamageWatch::DamageWatch(Display* display, Window window) : display_(display) {
    int error_base = 0;
    if (!XDamageQueryExtension(display_, &event_base_, &error_base))
        throw std::runtime_error("the X server has no DAMAGE extension");
    // A window's damage includes its children's, where a toolkit draws into a child window.
    damage_ = XDamageCreate(display_, window, XDamageReportRawRectangles);
    XSync(display_, False);
}

DamageWatch::~DamageWatch() {
    XDamageDestroy(display_, damage_);
    XSync(display_, False);
}

std::optional<DamageWatch::Seen> DamageWatch::take_queued() {
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != event_base_ + XDamageNotify) continue;
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        if (damage.damage == damage_) return Seen{damage.area, Clock::now()};
    }
    return std::nullopt;
}

void DamageWatch::drain() {
    XSync(display_, False);
    while (take_queued()) {
    }
}

std::optional<DamageWatch::Seen> DamageWatch::next(Clock::time_point deadline) {
    for (;;) {
        // Events that an earlier reply brought along are already in Xlib's queue: poll(2)
        // would not see them.
        if (auto seen = take_queued()) return seen;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        ::poll(&connection, 1, static_cast<int>(left.count()));
    }
}

bool touches_cell(const XRectangle& area, int row, int column) {
    const int left = (column - 1) * cell_width, top = (row - 1) * 16;
    return area.x < left + cell_width && area.x + area.width > left &&
           area.y < top + cell_rows_looked_at && area.y + area.height > top;
}

}  // namespace bench
