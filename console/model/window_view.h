// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "console/model/blink.h"
#include "console/model/cell_changes.h"
#include "console/model/picture.h"
#include "console/model/selection.h"
#include "console/model/text_screen.h"
#include "console/model/window_frame.h"

namespace console {

// What a window shows of the program, as every host keeps it: the screen the program thread
// last published with its generation, the cells a user selected with the pointer (in swapped
// colours, in the picture only), the blink (the cursor comes back on at each new screen; blinking
// text turns on the window's own clock), and the frame bookkeeping of which cells the window still
// has to paint. The host reads the clock and gives the time since the window opened; this only
// keeps what follows from it.
class WindowView {
public:
    using Time = std::chrono::nanoseconds;  // Since the window opened.

    // Takes the published screen if a newer one is there: `program` is the window's side of
    // the running program, whose published_screen(screen, generation) copies the screen when
    // it changed since `generation`. True when a newer screen came, at `now`.
    // A change of a selected cell ends the selection.
    template <typename Program>
    bool take(const Program& program, Time now) {
        const std::optional<TextScreen> before =
            selection() ? std::optional<TextScreen>(published_) : std::nullopt;
        if (!program.published_screen(published_, generation_)) return false;
        changed_at_ = now;
        blinking_text_ = has_blinking_text(published_);
        if (before && changed_inside(*selection(), *before, published_)) pointer_.clear();
        show();
        return true;
    }

    // The screen as the window shows it, the selection in swapped colours.
    const TextScreen& screen() const { return screen_; }
    // The screen as the program published it, whose text a copy gives.
    const TextScreen& published() const { return published_; }
    // The left button pressed, moved with the button held and released on the picture's cells,
    // which select cells as a terminal does (see PointerSelection), on the published screen.
    void press(CellPoint cell, PointerSelection::Time time);
    void drag(CellPoint cell);
    PointerSelection::Made release(CellPoint cell);
    // The selection ends (another program took the selection, or it was copied away).
    void clear_selection();
    // The cells the user selected, or none.
    const std::optional<Selection>& selection() const { return pointer_.selection(); }
    BlinkPhase phase(Time now) const { return blink_phase(now, now - changed_at_); }
    // How long after `now` the picture next turns, for the window's sleep; nothing while
    // nothing the window shows blinks, so that a still screen wakes nobody.
    std::optional<Time> until_next_blink(Time now) const {
        return console::until_next_blink(now, now - changed_at_, frame_.cursor_shown(),
                                         blinking_text_);
    }

    // The cells the next frame must paint so that the window shows the screen in `phase`;
    // none when it does already.
    std::optional<CellArea> due(BlinkPhase phase) const { return frame_.due(screen_, phase); }
    // The frame of the screen in `phase` reached the window.
    void mark_shown(BlinkPhase phase) { frame_.mark_shown(screen_, phase); }
    // The window's pixels are lost or stale: the next frame paints them all.
    void mark_lost() { frame_.mark_lost(); }
    bool whole_due() const { return frame_.whole_due(); }

private:
    void show();
    // Shows the selection anew when the pointer changed it from `before`.
    void follow(const std::optional<Selection>& before);

    TextScreen published_;
    TextScreen screen_;
    PointerSelection pointer_;
    std::uint64_t generation_ = 0;
    Time changed_at_{};
    bool blinking_text_ = false;
    WindowFrame frame_;
};

}  // namespace console
