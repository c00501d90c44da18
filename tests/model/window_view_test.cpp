// SPDX-License-Identifier: GPL-2.0-or-later
// What a window keeps of the published screen: the newest screen, its blink and its frame.
#include "console/model/window_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "model/cell_area_text.h"

namespace {

using namespace std::chrono_literals;
using console::TextScreen;
using console::WindowView;
using model_tests::describe;

// The program thread's side as the window reads it: a screen and its generation.
struct Published {
    TextScreen screen;
    std::uint64_t generation = 0;

    void publish(const TextScreen& next) {
        screen = next;
        ++generation;
    }
    // As the window side's: copies when newer than `seen`.
    bool published_screen(TextScreen& out, std::uint64_t& seen) const {
        if (seen == generation) return false;
        out = screen;
        seen = generation;
        return true;
    }
};

TextScreen reading_at(int column) {
    TextScreen screen;
    screen.show_cursor(true);
    screen.locate(1, column);
    return screen;
}

TEST(WindowView, TakesOnlyANewerScreenAndTheCursorComesBackOnWithIt) {
    // Given a window that shows a published screen with the cursor, 100 ms after it came
    Published program;
    WindowView view;
    program.publish(reading_at(3));
    ASSERT_TRUE(view.take(program, 0ms));
    view.mark_shown(view.phase(0ms));

    // When nothing new is published, the blink goes on from the last screen
    EXPECT_FALSE(view.take(program, 300ms));
    EXPECT_FALSE(view.phase(300ms).cursor_on);
    EXPECT_EQ("rows 1-1, columns 3-3", describe(view.due(view.phase(300ms))));

    // Then a new screen (the cursor moved) is taken, and the cursor shows again at once
    program.publish(reading_at(4));
    ASSERT_TRUE(view.take(program, 300ms));
    EXPECT_TRUE(view.phase(300ms).cursor_on);
    EXPECT_EQ(4, view.screen().column());
    EXPECT_EQ("rows 1-1, columns 3-4", describe(view.due(view.phase(300ms))));
}

TEST(WindowView, SleepsUntilTheNextBlinkOfWhatTheWindowShowsAndForeverOnAStillScreen) {
    struct Row {
        const char* what;
        bool cursor;
        bool blinking_text;
        std::optional<std::chrono::milliseconds> expected;  // 100 ms after the screen came at 0.
    };
    const Row rows[] = {
        {"a still screen", false, false, std::nullopt},
        {"the cursor", true, false, 150ms},
        {"blinking text", false, true, 400ms},
        {"both: the cursor's turn comes first", true, true, 150ms},
    };
    for (const Row& row : rows) {
        // Given a window that shows the screen it took at 0
        Published program;
        TextScreen screen;
        screen.show_cursor(row.cursor);
        if (row.blinking_text) {
            screen.set_colour(26);
            screen.print("blink", false);
        }
        program.publish(screen);
        WindowView view;
        view.take(program, 0ms);
        view.mark_shown(view.phase(0ms));

        // When it asks at 100 ms how long it may sleep
        const auto next = view.until_next_blink(100ms);

        // Then it wakes for the next turn of what blinks, or never
        ASSERT_EQ(row.expected.has_value(), next.has_value()) << row.what;
        if (next) {
            EXPECT_EQ(*row.expected, *next) << row.what;
        }
    }
}

TEST(WindowView, AWindowThatLostItsPixelsPaintsThemAllOnce) {
    // Given a window that shows its screen
    WindowView view;
    EXPECT_TRUE(view.whole_due());
    view.mark_shown(view.phase(0ms));
    EXPECT_EQ("nothing", describe(view.due(view.phase(0ms))));

    // When its pixels are lost (exposed, resized)
    view.mark_lost();

    // Then the next frame paints everything, and after it nothing is due
    EXPECT_EQ("rows 1-25, columns 1-80", describe(view.due(view.phase(0ms))));
    view.mark_shown(view.phase(0ms));
    EXPECT_EQ("nothing", describe(view.due(view.phase(0ms))));
}

}  // namespace

namespace {

TEST(WindowView, ShowsTheSelectionInSwappedColoursUntilACellInsideItChanges) {
    // Given a window that shows "abc" in light green on black, the first two cells selected
    Published program;
    TextScreen screen;
    screen.set_colour(10);
    screen.print("abc", false);
    program.publish(screen);
    WindowView view;
    view.take(program, 0ms);
    view.mark_shown(view.phase(0ms));
    view.press({1, 1}, 0ms);
    view.release({1, 2});

    // Then the selected cells are due and show black on light green, the text unchanged
    EXPECT_EQ("rows 1-1, columns 1-2", describe(view.due(view.phase(0ms))));
    EXPECT_EQ(0, view.screen().at(1, 1).foreground);
    EXPECT_EQ(10, view.screen().at(1, 1).background);
    EXPECT_EQ('a', view.screen().at(1, 1).byte);
    EXPECT_EQ(10, view.screen().at(1, 3).foreground);
    EXPECT_EQ(10, view.published().at(1, 1).foreground);
    view.mark_shown(view.phase(0ms));

    // When a cell outside it changes, the selection stays
    screen.print("d", false);
    program.publish(screen);
    view.take(program, 10ms);
    EXPECT_TRUE(view.selection().has_value());

    // and when one inside it is written over, it ends and the cells show as published
    screen.locate(1, 2);
    screen.print("X", false);
    program.publish(screen);
    view.take(program, 20ms);
    EXPECT_FALSE(view.selection().has_value());
    EXPECT_EQ(10, view.screen().at(1, 1).foreground);
    EXPECT_EQ("rows 1-1, columns 1-4", describe(view.due(view.phase(20ms))));
}

}  // namespace
