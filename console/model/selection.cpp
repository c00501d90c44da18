// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/selection.h"

namespace console {

namespace {

bool before(CellPoint a, CellPoint b) {
    return a.row < b.row || (a.row == b.row && a.column < b.column);
}

bool blank(const Cell& cell) {
    return cell.byte == ' ' || cell.byte == 0;
}

}  // namespace

bool Selection::holds(int row, int column) const {
    const CellPoint cell{row, column};
    return !before(cell, first) && !before(last, cell);
}

Selection selection_between(CellPoint press, CellPoint release) {
    return before(release, press) ? Selection{release, press} : Selection{press, release};
}

std::optional<Selection> word_at(const TextScreen& screen, CellPoint cell) {
    if (blank(screen.at(cell.row, cell.column))) return std::nullopt;
    int first = cell.column, last = cell.column;
    while (first > 1 && !blank(screen.at(cell.row, first - 1))) --first;
    while (last < screen_columns && !blank(screen.at(cell.row, last + 1))) ++last;
    return Selection{{cell.row, first}, {cell.row, last}};
}

bool changed_inside(const Selection& selection, const TextScreen& before, const TextScreen& after) {
    for (int row = selection.first.row; row <= selection.last.row; ++row) {
        const int from = row == selection.first.row ? selection.first.column : 1;
        const int to = row == selection.last.row ? selection.last.column : screen_columns;
        for (int column = from; column <= to; ++column)
            if (!(before.at(row, column) == after.at(row, column))) return true;
    }
    return false;
}

}  // namespace console
