#include "console/sdl/window_frame.h"

#include <algorithm>

namespace console::sdl {

bool row_blinks(const TextScreen& screen, int row) {
    for (int column = 1; column <= screen_columns; ++column)
        if (screen.at(row, column).foreground >= 16) return true;
    return false;
}

std::optional<CellArea> WindowFrame::due(const TextScreen& screen, BlinkPhase now) const {
    if (whole_) return CellArea{};
    CellArea area{screen_rows + 1, 0, screen_columns + 1, 0};
    const auto add = [&area](int row, int first_column, int last_column) {
        area.first_row = std::min(area.first_row, row);
        area.last_row = std::max(area.last_row, row);
        area.first_column = std::min(area.first_column, first_column);
        area.last_column = std::max(area.last_column, last_column);
    };
    const bool blink_turned = now.text_visible != phase_.text_visible;
    for (int row = 1; row <= screen_rows; ++row) {
        if (blink_turned && row_blinks(screen, row)) add(row, 1, screen_columns);
        for (int column = 1; column <= screen_columns; ++column)
            if (!(screen.at(row, column) == painted_.at(row, column))) add(row, column, column);
    }
    const bool cursor_moved =
        screen.row() != painted_.row() || screen.column() != painted_.column() ||
        screen.cursor_shown() != painted_.cursor_shown() || now.cursor_on != phase_.cursor_on;
    if (cursor_moved && screen.cursor_shown()) add(screen.row(), screen.column(), screen.column());
    if (cursor_moved && painted_.cursor_shown())
        add(painted_.row(), painted_.column(), painted_.column());
    if (area.first_row > area.last_row) return std::nullopt;
    return area;
}

void WindowFrame::shown(const TextScreen& screen, BlinkPhase now) {
    painted_ = screen;
    phase_ = now;
    whole_ = false;
}

}  // namespace console::sdl
