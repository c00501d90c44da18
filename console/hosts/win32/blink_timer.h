// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <chrono>

namespace console::win32 {

// The blink timer's delay, in the whole milliseconds a window's timer counts, for the time
// until the picture next turns: rounded up, so that the timer does not wake the window before
// the turn, and at least 1, since a turn that is due is still to be painted.
constexpr unsigned timer_delay_ms(std::chrono::nanoseconds until_turn) {
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(until_turn).count();
    return milliseconds < 1 ? 1u : static_cast<unsigned>(milliseconds);
}

}  // namespace console::win32
