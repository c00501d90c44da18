// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <chrono>
#include <optional>

#include "console/model/text_screen.h"

namespace console {

// A cell of the screen, rows and columns counted from 1.
struct CellPoint {
    int row = 1;
    int column = 1;
    friend bool operator==(const CellPoint&, const CellPoint&) = default;
};

// The cells a user selected, in reading order as terminals select: from the first cell to the
// last, row by row, each row between them whole.
struct Selection {
    CellPoint first;
    CellPoint last;
    friend bool operator==(const Selection&, const Selection&) = default;

    bool holds(int row, int column) const;
};

// The cells from a drag's press to its release, whichever comes first on the screen.
Selection selection_between(CellPoint press, CellPoint release);

// The word under a cell: the run of cells on its row that are not blank (a space or byte 0);
// none under a blank cell.
std::optional<Selection> word_at(const TextScreen& screen, CellPoint cell);

// Whether a cell inside the selection changed between the two screens (the screen scrolled,
// was cleared or written over): the selection then ends.
bool changed_inside(const Selection& selection, const TextScreen& before, const TextScreen& after);

// What the left button does in the main window, as terminals have it: a drag from the press to
// the release selects the cells between, a double click selects the word under it, and a click
// clears the selection. The host gives the cells under the pointer and the events' times.
class PointerSelection {
public:
    using Time = std::chrono::milliseconds;  // The window system's event time.
    static constexpr Time double_click{400};

    void press(CellPoint cell, Time time, const TextScreen& screen);
    // The pointer moved to `cell` with the button held.
    void move(CellPoint cell);
    // What the release made of the press.
    enum class Made { nothing, cleared, selected };
    Made release(CellPoint cell);
    // The selection ends (its cells changed, another program took the selection).
    void clear() { selection_.reset(); }

    const std::optional<Selection>& selection() const { return selection_; }

private:
    std::optional<Selection> selection_;
    std::optional<CellPoint> anchor_;  // The press of a drag under way.
    bool dragged_ = false;
    bool word_ = false;  // The press was a double click's second.
    std::optional<CellPoint> last_press_;
    Time last_press_time_{};
};

}  // namespace console
