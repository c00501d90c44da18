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

void PointerSelection::press(CellPoint cell, Time time, const TextScreen& screen) {
    const bool second = last_press_ && *last_press_ == cell && time - last_press_time_ >= Time{0} &&
                        time - last_press_time_ <= double_click;
    // A third press in the same place starts over, as a first one.
    last_press_ = second ? std::nullopt : std::optional<CellPoint>(cell);
    last_press_time_ = time;
    anchor_ = cell;
    dragged_ = false;
    word_ = second;
    if (word_) selection_ = word_at(screen, cell);
}

void PointerSelection::move(CellPoint cell) {
    if (!anchor_ || word_) return;
    if (cell == *anchor_ && !dragged_) return;
    dragged_ = true;
    selection_ = selection_between(*anchor_, cell);
}

PointerSelection::Made PointerSelection::release(CellPoint cell) {
    if (!anchor_) return Made::nothing;
    move(cell);
    anchor_.reset();
    if (word_) return selection_ ? Made::selected : Made::nothing;
    if (dragged_) return Made::selected;
    const bool had = selection_.has_value();
    selection_.reset();
    return had ? Made::cleared : Made::nothing;
}

}  // namespace console
