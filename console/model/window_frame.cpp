// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/window_frame.h"

#include "console/model/cell_changes.h"

namespace console {

std::optional<CellArea> WindowFrame::due(const TextScreen& screen, BlinkPhase now) const {
    if (whole_) return CellArea{};
    return changed_cells(painted_, phase_, screen, now);
}

void WindowFrame::mark_shown(const TextScreen& screen, BlinkPhase now) {
    painted_ = screen;
    phase_ = now;
    whole_ = false;
}

}  // namespace console
