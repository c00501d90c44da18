// SPDX-License-Identifier: GPL-2.0-or-later
// Which cells the window's next frame must paint.
#include "console/model/window_frame.h"

#include <gtest/gtest.h>

#include "model/cell_area_text.h"

namespace {

using console::BlinkPhase;
using console::CellArea;
using console::TextScreen;
using console::WindowFrame;

using model_tests::describe;

const std::string everything = "rows 1-25, columns 1-80";
const BlinkPhase on{true, true};

TEST(WindowFrame, CellsStayDueUntilAFrameReachedTheWindow) {
    // Given a window that shows "ab"
    TextScreen screen;
    screen.print("ab", false);
    WindowFrame frame;
    EXPECT_EQ(everything, describe(frame.due(screen, on)));
    frame.mark_shown(screen, on);
    EXPECT_EQ("nothing", describe(frame.due(screen, on)));

    // When "c" is printed, and the frame that paints it fails
    screen.print("c", false);
    EXPECT_EQ("rows 1-1, columns 3-3", describe(frame.due(screen, on)));
    frame.mark_lost();

    // Then the whole window is due until a frame reaches it
    EXPECT_EQ(everything, describe(frame.due(screen, on)));
    EXPECT_EQ(everything, describe(frame.due(screen, on)));
    frame.mark_shown(screen, on);
    EXPECT_EQ("nothing", describe(frame.due(screen, on)));
}

TEST(WindowFrame, APaintNotConfirmedLeavesItsCellsDue) {
    // Given a window that shows an empty screen
    TextScreen screen;
    WindowFrame frame;
    frame.mark_shown(screen, on);

    // When "x" is printed on row 2 and no frame is confirmed
    screen.locate(2, 5);
    screen.print("x", false);

    // Then the cell stays due, asked as often as it is
    EXPECT_EQ("rows 2-2, columns 5-5", describe(frame.due(screen, on)));
    EXPECT_EQ("rows 2-2, columns 5-5", describe(frame.due(screen, on)));
}

TEST(WindowFrame, TheCursorsBlinkAndMoveAndBlinkingTextAreDue) {
    // Given a window that shows the cursor at row 1, column 3, and blinking text on row 4
    TextScreen screen;
    screen.show_cursor(true);
    screen.locate(4, 1);
    screen.set_colour(26);
    screen.print("blink", false);
    screen.locate(1, 3);
    WindowFrame frame;
    frame.mark_shown(screen, on);

    // When the cursor turns off, it is due; when the text's blink turns, its row is
    EXPECT_EQ("rows 1-1, columns 3-3", describe(frame.due(screen, {true, false})));
    EXPECT_EQ("rows 4-4, columns 1-80", describe(frame.due(screen, {false, true})));

    // and when the cursor moves, both its cells are
    screen.locate(1, 7);
    EXPECT_EQ("rows 1-1, columns 3-7", describe(frame.due(screen, on)));
}

}  // namespace
