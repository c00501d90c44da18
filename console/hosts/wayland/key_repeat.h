// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace console::wayland {

// A held key's repeat, which a Wayland client makes itself: the compositor sends each key
// down once, with the rate and delay the user chose for the whole desktop. The last key
// pressed that repeats at all repeats until it is released or the keyboard leaves; the host
// reads the clock, arms its timer at deadline() and asks what is due when it fires.
class KeyRepeat {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // The compositor's repeat: `per_second` repeats a second after `delay`; 0 turns repeat off.
    void set_rate(std::int32_t per_second, std::int32_t delay_ms);
    // A key that repeats went down at `now`; it replaces the one repeating before.
    void press(std::uint32_t key, TimePoint now);
    // A key came up: its repeat ends if it is the one repeating.
    void release(std::uint32_t key);
    // The keyboard left the window, or the seat went away.
    void stop() { key_.reset(); }

    // When the next repeat is due; none while nothing repeats.
    std::optional<TimePoint> deadline() const;
    // The key that repeats at `now`, if its repeat is due. One at most: a wake-up that came
    // late does not make up for the repeats it missed, as a keyboard's own repeat does not.
    std::optional<std::uint32_t> due(TimePoint now);

private:
    std::chrono::nanoseconds interval_{std::chrono::milliseconds(40)};
    std::chrono::nanoseconds delay_{std::chrono::milliseconds(400)};
    bool enabled_ = true;
    std::optional<std::uint32_t> key_;
    TimePoint next_{};
};

}  // namespace console::wayland
