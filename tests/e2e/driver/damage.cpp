// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/damage.h"

#include <stdexcept>

namespace e2e {

bool DamageWatch::available(Display* display) {
    int event_base = 0, error_base = 0;
    return XDamageQueryExtension(display, &event_base, &error_base);
}

DamageWatch::DamageWatch(Display* display, Window window) : display_(display), window_(window) {
    int error_base = 0;
    if (!XDamageQueryExtension(display_, &event_base_, &error_base))
        throw std::runtime_error("the X server has no DAMAGE extension");
    damage_ = XDamageCreate(display_, window, XDamageReportRawRectangles);
    XSync(display_, False);
}

DamageWatch::~DamageWatch() {
    XDamageDestroy(display_, damage_);
    XSync(display_, False);
}

bool DamageWatch::reports(const XEvent& event) const {
    return event.type == event_base_ + XDamageNotify &&
           reinterpret_cast<const XDamageNotifyEvent&>(event).damage == damage_;
}

std::optional<DamageWatch::Seen> DamageWatch::take_queued() {
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (reports(event))
            return Seen{reinterpret_cast<const XDamageNotifyEvent&>(event).area, Clock::now()};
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
        if (!wait_readable({ConnectionNumber(display_)}, deadline)) return std::nullopt;
    }
}

}  // namespace e2e
