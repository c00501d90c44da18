// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/wayland/key_repeat.h"

namespace console::wayland {

void KeyRepeat::set_rate(std::int32_t per_second, std::int32_t delay_ms) {
    enabled_ = per_second > 0;
    if (!enabled_) {
        key_.reset();
        return;
    }
    interval_ = std::chrono::nanoseconds(std::chrono::seconds(1)) / per_second;
    delay_ = std::chrono::milliseconds(delay_ms < 0 ? 0 : delay_ms);
}

void KeyRepeat::press(std::uint32_t key, TimePoint now) {
    if (!enabled_) return;
    key_ = key;
    next_ = now + delay_;
}

void KeyRepeat::release(std::uint32_t key) {
    if (key_ == key) key_.reset();
}

std::optional<KeyRepeat::TimePoint> KeyRepeat::deadline() const {
    if (!key_) return std::nullopt;
    return next_;
}

std::optional<std::uint32_t> KeyRepeat::due(TimePoint now) {
    if (!key_ || now < next_) return std::nullopt;
    next_ += interval_;
    if (next_ <= now) next_ = now + interval_;
    return key_;
}

}  // namespace console::wayland
