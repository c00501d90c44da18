// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/window_view.h"

#include <utility>

namespace console {

void WindowView::select(const std::optional<Selection>& selection) {
    if (selection == selection_) return;
    selection_ = selection;
    show();
}

void WindowView::show() {
    screen_ = published_;
    if (!selection_) return;
    for (int row = selection_->first.row; row <= selection_->last.row; ++row)
        for (int column = 1; column <= screen_columns; ++column)
            if (selection_->holds(row, column)) {
                Cell cell = screen_.at(row, column);
                // Ink and paper change places; a blinking ink stops blinking as paper would.
                const std::uint8_t ink = cell.foreground & 15;
                cell.foreground = cell.background;
                cell.background = ink;
                screen_.put(row, column, cell);
            }
}

}  // namespace console
