// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/cell_changes.h"

#include <algorithm>

namespace console {

namespace {

bool row_blinks(const TextScreen& screen, int row) {
    for (int column = 1; column <= screen_columns; ++column)
        if (screen.at(row, column).foreground >= 16) return true;
    return false;
}

}  // namespace

bool has_blinking_text(const TextScreen& screen) {
    for (int row = 1; row <= screen_rows; ++row)
        if (row_blinks(screen, row)) return true;
    return false;
}

std::optional<CellArea> changed_cells(const TextScreen& painted, BlinkPhase painted_phase,
                                      const TextScreen& shown, BlinkPhase now) {
    CellArea area{screen_rows + 1, 0, screen_columns + 1, 0};
    const auto add = [&area](int row, int first_column, int last_column) {
        area.first_row = std::min(area.first_row, row);
        area.last_row = std::max(area.last_row, row);
        area.first_column = std::min(area.first_column, first_column);
        area.last_column = std::max(area.last_column, last_column);
    };
    const bool blink_turned = now.text_visible != painted_phase.text_visible;
    for (int row = 1; row <= screen_rows; ++row) {
        if (blink_turned && row_blinks(shown, row)) add(row, 1, screen_columns);
        for (int column = 1; column <= screen_columns; ++column)
            if (!(shown.at(row, column) == painted.at(row, column))) add(row, column, column);
    }
    const bool cursor_moved = shown.row() != painted.row() || shown.column() != painted.column() ||
                              shown.cursor_shown() != painted.cursor_shown() ||
                              now.cursor_on != painted_phase.cursor_on;
    if (cursor_moved && shown.cursor_shown()) add(shown.row(), shown.column(), shown.column());
    if (cursor_moved && painted.cursor_shown())
        add(painted.row(), painted.column(), painted.column());
    if (area.first_row > area.last_row) return std::nullopt;
    return area;
}

}  // namespace console
