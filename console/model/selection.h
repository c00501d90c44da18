// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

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

}  // namespace console
