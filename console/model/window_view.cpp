// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/window_view.h"

namespace console {

void WindowView::press(CellPoint cell, PointerSelection::Time time) {
    const std::optional<Selection> before = selection();
    pointer_.press(cell, time, published_);
    follow(before);
}

void WindowView::drag(CellPoint cell) {
    const std::optional<Selection> before = selection();
    pointer_.move(cell);
    follow(before);
}

PointerSelection::Made WindowView::release(CellPoint cell) {
    const std::optional<Selection> before = selection();
    const PointerSelection::Made made = pointer_.release(cell);
    follow(before);
    return made;
}

void WindowView::clear_selection() {
    const std::optional<Selection> before = selection();
    pointer_.clear();
    follow(before);
}

void WindowView::follow(const std::optional<Selection>& before) {
    if (selection() != before) show();
}

void WindowView::show() {
    screen_ = published_;
    const std::optional<Selection>& selection = pointer_.selection();
    if (!selection) return;
    for (int row = selection->first.row; row <= selection->last.row; ++row)
        for (int column = 1; column <= screen_columns; ++column)
            if (selection->holds(row, column)) {
                Cell cell = screen_.at(row, column);
                // Ink and paper change places; a blinking ink stops blinking as paper would.
                const std::uint8_t ink = cell.foreground & 15;
                cell.foreground = cell.background;
                cell.background = ink;
                screen_.put(row, column, cell);
            }
}

}  // namespace console
