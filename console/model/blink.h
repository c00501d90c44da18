// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <chrono>
#include <optional>

#include "console/model/picture.h"

namespace console {

// The cursor shows for a quarter of a second, then hides for as long; blinking text (colours
// 16 to 31) turns every half second.
inline constexpr std::chrono::milliseconds cursor_blink{250};
inline constexpr std::chrono::milliseconds text_blink{500};

// The blink phase `since_start` after the window opened and `since_change` after the screen
// last changed: the cursor comes back on at every change, so that typing never hides it. The
// host reads the clock; this only divides.
constexpr BlinkPhase blink_phase(std::chrono::nanoseconds since_start,
                                 std::chrono::nanoseconds since_change) {
    return {(since_start / text_blink) % 2 == 0, (since_change / cursor_blink) % 2 == 0};
}

// How long after that moment the picture next turns: the cursor's next blink while it shows,
// the text's while some blinks. Nothing when nothing blinks, so a still screen wakes nobody.
constexpr std::optional<std::chrono::nanoseconds> until_next_blink(
    std::chrono::nanoseconds since_start, std::chrono::nanoseconds since_change, bool cursor_shown,
    bool blinking_text) {
    std::optional<std::chrono::nanoseconds> next;
    if (cursor_shown) next = (since_change / cursor_blink + 1) * cursor_blink - since_change;
    if (blinking_text) {
        const std::chrono::nanoseconds text =
            (since_start / text_blink + 1) * text_blink - since_start;
        if (!next || text < *next) next = text;
    }
    return next;
}

// A sleep until the picture next turns, in the whole milliseconds that poll(2) and a window's
// timer count: rounded up, so that the window does not wake before the turn, and at least 1,
// since a turn that is due is still to be painted.
constexpr int sleep_ms(std::chrono::nanoseconds until_turn) {
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(until_turn).count();
    return milliseconds < 1 ? 1 : static_cast<int>(milliseconds);
}

}  // namespace console
