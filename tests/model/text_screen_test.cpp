// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/text_screen.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace console {
namespace {

constexpr int any_colour = -1;

// What one row must show: its bytes without the trailing spaces and, unless any_colour, the
// foreground colour of every one of its 80 cells.
struct RowIs {
    int row = 1;
    std::string text;
    int foreground = any_colour;
};

struct ScreenCase {
    const char* name = "";
    std::function<void(TextScreen&)> given = [](TextScreen&) {};
    std::function<void(TextScreen&)> when = [](TextScreen&) {};
    int row = 1;
    int column = 1;
    bool wrap = false;
    std::vector<RowIs> rows{};
    std::vector<int> untouched{};  // Rows that `when` must leave exactly as `given` made them.
    bool shown = false;
    int colour = 7;
};

std::string trimmed(const TextScreen& screen, int row) {
    std::string text = screen.row_text(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string xs(int count) {
    return std::string(static_cast<std::size_t>(count), 'x');
}

// Rows 1 to count hold "line 1", "line 2", ...; the cursor is left in column 1 below them.
void lines(TextScreen& screen, int count) {
    for (int n = 1; n <= count; ++n) screen.print("line " + std::to_string(n), true);
}

const std::vector<ScreenCase> screen_cases = {
    {.name = "start state: blank in light grey on black, cursor hidden at 1,1",
     .rows = {{1, "", 7}, {12, "", 7}, {24, "", 7}, {25, "", 7}}},
    {.name = "a text longer than the row wraps by character after column 80",
     .when = [](TextScreen& s) { s.print(xs(80) + "yz", false); },
     .row = 2,
     .column = 3,
     .rows = {{1, xs(80)}, {2, "yz"}}},
    {.name = "a text ending in column 80 leaves the cursor there with a wrap pending",
     .when = [](TextScreen& s) { s.print(xs(80), false); },
     .row = 1,
     .column = 80,
     .wrap = true,
     .rows = {{1, xs(80)}, {2, ""}}},
    {.name = "a pending wrap and the next text: the text starts on the next row",
     .given = [](TextScreen& s) { s.print(xs(80), false); },
     .when = [](TextScreen& s) { s.print("y", false); },
     .row = 2,
     .column = 2,
     .rows = {{1, xs(80)}, {2, "y"}}},
    {.name = "a pending wrap and an empty text that ends the line move only once",
     .given = [](TextScreen& s) { s.print(xs(80), false); },
     .when =
         [](TextScreen& s) {
             s.print("", true);
             s.print("y", false);
         },
     .row = 2,
     .column = 2,
     .rows = {{1, xs(80)}, {2, "y"}, {3, ""}}},
    {.name = "a pending wrap survives an empty text that does not end the line",
     .given = [](TextScreen& s) { s.print(xs(80), false); },
     .when = [](TextScreen& s) { s.print("", false); },
     .row = 1,
     .column = 80,
     .wrap = true},
    {.name = "a text that fills a row and ends the line leaves no empty row",
     .when =
         [](TextScreen& s) {
             s.print(xs(80), true);
             s.print("y", false);
         },
     .row = 2,
     .column = 2,
     .rows = {{1, xs(80)}, {2, "y"}}},
    {.name = "two full rows in one text: the wrap is pending after the second",
     .when = [](TextScreen& s) { s.print(xs(160), false); },
     .row = 2,
     .column = 80,
     .wrap = true,
     .rows = {{1, xs(80)}, {2, xs(80)}, {3, ""}}},
    {.name = "ending the line in row 24 scrolls 1-24; the new row 24 takes the current colours",
     .given =
         [](TextScreen& s) {
             lines(s, 23);
             s.print("line 24", false);
             s.set_colour(14);
         },
     .when = [](TextScreen& s) { s.end_line(); },
     .row = 24,
     .column = 1,
     .rows = {{1, "line 2", 7}, {23, "line 24", 7}, {24, "", 14}, {25, "", 7}},
     .untouched = {25},
     .colour = 14},
    {.name = "wrapping out of column 80 of row 24 scrolls too",
     .given =
         [](TextScreen& s) {
             lines(s, 23);
             s.print(xs(79), false);
         },
     .when = [](TextScreen& s) { s.print("yz", false); },
     .row = 24,
     .column = 2,
     .rows = {{1, "line 2"}, {22, "line 23"}, {23, xs(79) + "y"}, {24, "z"}, {25, ""}},
     .untouched = {25}},
    {.name = "printing never writes row 25, however many lines scroll past",
     .given = [](TextScreen& s) { s.set_colour(14); },
     .when =
         [](TextScreen& s) {
             lines(s, 40);
             s.print(xs(200), false);
         },
     .row = 24,
     .column = 41,
     .rows =
         {{1, "line 20"}, {21, "line 40"}, {22, xs(80)}, {23, xs(80)}, {24, xs(40)}, {25, "", 7}},
     .untouched = {25},
     .colour = 14},
    {.name = "clear blanks all 25 rows in the current colours and keeps colour and cursor",
     .given =
         [](TextScreen& s) {
             s.set_scroll_region(25, 25);
             s.locate(25, 1);
             s.print("Press any key", false);
             s.set_scroll_region(1, 24);
             s.locate(1, 1);
             s.set_colour(14);
             s.show_cursor(true);
             s.print(xs(160), false);
         },
     .when = [](TextScreen& s) { s.clear(); },
     .rows = {{1, "", 14}, {2, "", 14}, {24, "", 14}, {25, "", 14}},
     .shown = true,
     .colour = 14},
    {.name = "clear keeps a blinking colour",
     .given = [](TextScreen& s) { s.set_colour(26); },
     .when = [](TextScreen& s) { s.clear(); },
     .rows = {{1, "", 26}, {25, "", 26}},
     .colour = 26},
    {.name = "fit_line in column 1 does nothing, however long the text",
     .given = [](TextScreen& s) { s.print("ab", true); },
     .when = [](TextScreen& s) { s.fit_line(500); },
     .row = 2,
     .column = 1},
    {.name = "fit_line with a wrap pending does nothing: the wrap is the only move",
     .given = [](TextScreen& s) { s.print(xs(80), false); },
     .when = [](TextScreen& s) { s.fit_line(30); },
     .row = 1,
     .column = 80,
     .wrap = true,
     .rows = {{1, xs(80)}, {2, ""}}},
    {.name = "fit_line with a text that just fits does nothing",
     .given = [](TextScreen& s) { s.print(xs(40), false); },
     .when = [](TextScreen& s) { s.fit_line(40); },
     .row = 1,
     .column = 41},
    {.name = "fit_line with a text one byte too long ends the line",
     .given = [](TextScreen& s) { s.print(xs(40), false); },
     .when = [](TextScreen& s) { s.fit_line(41); },
     .row = 2,
     .column = 1,
     .rows = {{1, xs(40)}, {2, ""}}},
    {.name = "end prompt: a line ended in row 25 alone blanks row 25 in the current colours",
     .given =
         [](TextScreen& s) {
             lines(s, 23);
             s.print("line 24", false);
             s.set_colour(14);
         },
     .when =
         [](TextScreen& s) {
             s.set_scroll_region(25, 25);
             s.locate(25, 1);
             s.end_line();
         },
     .row = 25,
     .column = 1,
     .rows = {{1, "line 1", 7}, {24, "line 24", 7}, {25, "", 14}},
     .untouched = {1, 2, 12, 23, 24},
     .colour = 14},
    {.name = "end prompt: the prompt is printed from column 1 of row 25 without a line end",
     .given =
         [](TextScreen& s) {
             lines(s, 24);
             s.set_colour(14);
         },
     .when =
         [](TextScreen& s) {
             s.set_scroll_region(25, 25);
             s.locate(25, 1);
             s.end_line();
             s.print("Press any key to continue", false);
         },
     .row = 25,
     .column = 26,
     .rows = {{1, "line 2"}, {23, "line 24"}, {24, "", 7}, {25, "Press any key to continue", 14}},
     .untouched = {1, 2, 12, 23, 24},
     .colour = 14},
};

TEST(TextScreen, FollowsTheScreenRules) {
    for (const ScreenCase& c : screen_cases) {
        SCOPED_TRACE(c.name);
        // Given
        TextScreen screen;
        c.given(screen);
        const TextScreen before = screen;

        // When
        c.when(screen);

        // Then
        const std::string shown = to_string(screen);
        EXPECT_EQ(screen.row(), c.row) << shown;
        EXPECT_EQ(screen.column(), c.column) << shown;
        EXPECT_EQ(screen.wrap_pending(), c.wrap) << shown;
        EXPECT_EQ(screen.cursor_shown(), c.shown) << shown;
        EXPECT_EQ(screen.foreground(), c.colour) << shown;
        EXPECT_EQ(screen.background(), 0) << shown;
        for (const RowIs& expected : c.rows) {
            EXPECT_EQ(trimmed(screen, expected.row), expected.text)
                << "row " << expected.row << "\n"
                << shown;
            if (expected.foreground == any_colour) continue;
            for (int column = 1; column <= screen_columns; ++column) {
                const Cell& cell = screen.at(expected.row, column);
                ASSERT_EQ(cell.foreground, expected.foreground)
                    << "row " << expected.row << " column " << column << "\n"
                    << shown;
                ASSERT_EQ(cell.background, 0) << "row " << expected.row << "\n" << shown;
            }
        }
        for (const int row : c.untouched)
            for (int column = 1; column <= screen_columns; ++column)
                ASSERT_EQ(screen.at(row, column), before.at(row, column))
                    << "row " << row << " column " << column << "\n"
                    << shown;
    }
}

TEST(TextScreen, SetColourRefusesValuesOutsideZeroToThirtyOne) {
    struct ColourCase {
        int colour = 0;
        bool accepted = false;
    };
    const std::vector<ColourCase> cases = {
        {0, true},   {10, true},  {15, true},        {16, true},       {31, true},
        {-1, false}, {32, false}, {256 + 10, false}, {INT_MIN, false}, {INT_MAX, false},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE("colour " + std::to_string(c.colour));
        // Given a screen in yellow with a text and a pending wrap
        TextScreen screen;
        screen.set_colour(14);
        screen.print(xs(80), false);
        const TextScreen before = screen;

        // When
        const bool accepted = screen.set_colour(c.colour);

        // Then a refused colour changes nothing; an accepted one only the current colour
        EXPECT_EQ(accepted, c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(screen, before) << to_string(screen);
            screen.print("y", false);
            EXPECT_EQ(screen.at(2, 1).foreground, 14) << to_string(screen);
        } else {
            EXPECT_EQ(screen.foreground(), c.colour);
            EXPECT_EQ(screen.at(1, 1).foreground, 14) << "text already shown keeps its colour";
        }
    }
}

TEST(TextScreen, SetBackgroundColoursLaterOutputAndBlankedRowsOnly) {
    struct BackgroundCase {
        int background = 0;
        bool accepted = false;
    };
    const std::vector<BackgroundCase> cases = {
        {0, true}, {7, true}, {15, true}, {-1, false}, {16, false}, {INT_MIN, false},
    };
    for (const BackgroundCase& c : cases) {
        SCOPED_TRACE("background " + std::to_string(c.background));
        // Given a screen with a text on its default black
        TextScreen screen;
        screen.print("ab", true);
        const TextScreen before = screen;

        // When
        const bool accepted = screen.set_background(c.background);

        // Then a refused colour changes nothing; an accepted one colours what is written next
        EXPECT_EQ(accepted, c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(screen, before) << to_string(screen);
            continue;
        }
        EXPECT_EQ(screen.background(), c.background);
        EXPECT_EQ(screen.at(1, 1).background, 0) << "text already shown keeps its colour";
        screen.print("c", false);
        EXPECT_EQ(screen.at(2, 1).background, c.background);
        EXPECT_EQ(screen.at(2, 2).background, 0) << "a cell not written keeps its colour";
        screen.clear();
        EXPECT_EQ(screen.at(25, 80).background, c.background) << "clear blanks in it";
        EXPECT_EQ(screen.foreground(), 7);
    }
}

}  // namespace
TEST(TextScreen, ScreensAreEqualOnlyWhenEveryCellAndEveryPieceOfStateIs) {
    struct Difference {
        const char* what;
        std::function<void(TextScreen&)> change;
    };
    const std::vector<Difference> differences = {
        {"a cell's byte",
         [](TextScreen& s) {
             s.put(25, 80, {'x', 7, 0});
         }},
        {"a cell's foreground",
         [](TextScreen& s) {
             s.put(1, 1, {'a', 8, 0});
         }},
        {"a cell's background",
         [](TextScreen& s) {
             s.put(13, 40, {' ', 7, 1});
         }},
        {"the cursor's row", [](TextScreen& s) { s.locate(3, 80); }},
        {"the cursor's column", [](TextScreen& s) { s.locate(2, 79); }},
        // A blank printed on a blank cell in its colours changes nothing but the wrap.
        {"a pending wrap", [](TextScreen& s) { s.print(" ", false); }},
        {"the cursor shown", [](TextScreen& s) { s.show_cursor(true); }},
        {"the foreground", [](TextScreen& s) { s.set_colour(12); }},
        {"the background", [](TextScreen& s) { s.set_background(4); }},
        {"the scroll region's first row", [](TextScreen& s) { s.set_scroll_region(2, 24); }},
        {"the scroll region's last row", [](TextScreen& s) { s.set_scroll_region(1, 25); }},
    };
    for (const Difference& d : differences) {
        SCOPED_TRACE(d.what);
        // Given a screen with a text on it, the cursor at row 2, column 80, and its copy
        TextScreen screen;
        screen.print("a", true);
        screen.locate(2, 80);
        TextScreen copy = screen;
        ASSERT_TRUE(screen == copy);

        // When one of them differs in one thing
        d.change(copy);

        // Then they are unequal, both ways round
        EXPECT_FALSE(screen == copy) << to_string(copy);
        EXPECT_FALSE(copy == screen);
    }
}

}  // namespace console
