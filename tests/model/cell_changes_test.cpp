// SPDX-License-Identifier: GPL-2.0-or-later
// Which cells differ between the screen a picture shows and the screen due now.
#include "console/model/cell_changes.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "model/cell_area_text.h"

namespace {

using console::BlinkPhase;
using console::CellArea;
using console::TextScreen;

using model_tests::describe;

constexpr BlinkPhase on{true, true};
constexpr BlinkPhase cursor_off{true, false};
constexpr BlinkPhase text_hidden{false, true};

TextScreen printed(int row, int column, const std::string& text, int colour = 7) {
    TextScreen screen;
    screen.set_colour(colour);
    screen.locate(row, column);
    screen.print(text, false);
    return screen;
}

TEST(CellChanges, TheSameScreenInTheSamePhaseChangesNothing) {
    const TextScreen screen = printed(3, 5, "Ann");
    EXPECT_EQ(describe(console::changed_cells(screen, on, screen, on)), "nothing");
}

TEST(CellChanges, TheChangedCellsAndTheCursorsOldAndNewCellsAreDue) {
    // Given a picture of "Ann" and a screen with "Anna", both without a cursor
    const TextScreen painted = printed(3, 5, "Ann");
    const TextScreen shown = printed(3, 5, "Anna");
    EXPECT_EQ(describe(console::changed_cells(painted, on, shown, on)), "rows 3-3, columns 8-8");

    // When the cursor shows behind the line, its cell is due too
    TextScreen with_cursor = shown;
    with_cursor.show_cursor(true);
    EXPECT_EQ(describe(console::changed_cells(painted, on, with_cursor, on)),
              "rows 3-3, columns 8-9");

    // And when it only blinks, only its cell is due
    EXPECT_EQ(describe(console::changed_cells(with_cursor, on, with_cursor, cursor_off)),
              "rows 3-3, columns 9-9");

    // And a change far away makes one block of both
    TextScreen moved = with_cursor;
    moved.locate(20, 70);
    EXPECT_EQ(describe(console::changed_cells(with_cursor, on, moved, on)),
              "rows 3-20, columns 9-70");
}

TEST(CellChanges, BlinkingTextTurnsItsWholeRowsAndNothingElse) {
    // Given blinking text (colour 16 + 14) on row 4
    const TextScreen screen = printed(4, 10, "Fish", 30);
    EXPECT_TRUE(console::has_blinking_text(screen));
    EXPECT_FALSE(console::has_blinking_text(printed(4, 10, "Fish", 14)));

    // When the text's phase turns, row 4 is due; when it stays, nothing
    EXPECT_EQ(describe(console::changed_cells(screen, on, screen, text_hidden)),
              "rows 4-4, columns 1-80");
    EXPECT_EQ(describe(console::changed_cells(screen, text_hidden, screen, text_hidden)),
              "nothing");
}

}  // namespace
