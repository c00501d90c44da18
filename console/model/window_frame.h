// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>

#include "console/model/picture.h"
#include "console/model/text_screen.h"

namespace console {

// What the window shows, against the screen it is to show: the cells that the next frame must
// paint. The window shows a frame only once it reached it; until then the cells stay due.
class WindowFrame {
public:
    // The cells to paint so that the window shows `screen` in the blink phase `now`; none when
    // it already does. Everything while the whole window is due.
    std::optional<CellArea> due(const TextScreen& screen, BlinkPhase now) const;
    // The frame of `screen` in `now` reached the window.
    void mark_shown(const TextScreen& screen, BlinkPhase now);
    // The window's pixels are lost or stale (exposed, resized, a frame that failed).
    void mark_lost() { whole_ = true; }
    bool whole_due() const { return whole_; }
    bool cursor_shown() const { return painted_.cursor_shown(); }

private:
    TextScreen painted_;
    BlinkPhase phase_;
    bool whole_ = true;
};

}  // namespace console
