// SPDX-License-Identifier: GPL-2.0-or-later
// The cells a drag or a double click selects, and the changes that end a selection.
#include "console/model/selection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using console::CellPoint;
using console::changed_inside;
using console::Selection;
using console::selection_between;
using console::TextScreen;
using console::word_at;

std::string describe(const std::optional<Selection>& s) {
    if (!s) return "nothing";
    return std::to_string(s->first.row) + "," + std::to_string(s->first.column) + " to " +
           std::to_string(s->last.row) + "," + std::to_string(s->last.column);
}

TEST(Selection, RunsFromTheFirstCellToTheLastRowByRowWhicheverWayTheDragWent) {
    struct Row {
        const char* what;
        CellPoint press, release;
        std::string expected;
    };
    const Row rows[] = {
        {"forwards on one row", {2, 3}, {2, 9}, "2,3 to 2,9"},
        {"backwards on one row", {2, 9}, {2, 3}, "2,3 to 2,9"},
        {"down across rows", {2, 70}, {4, 5}, "2,70 to 4,5"},
        {"up across rows", {4, 5}, {2, 70}, "2,70 to 4,5"},
        {"a single cell", {7, 7}, {7, 7}, "7,7 to 7,7"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, describe(selection_between(row.press, row.release))) << row.what;

    // A selection across rows holds the rest of its first row, the rows between whole, and
    // the start of its last row.
    const Selection across = selection_between({2, 70}, {4, 5});
    EXPECT_TRUE(across.holds(2, 70));
    EXPECT_TRUE(across.holds(2, 80));
    EXPECT_FALSE(across.holds(2, 69));
    EXPECT_TRUE(across.holds(3, 1));
    EXPECT_TRUE(across.holds(4, 5));
    EXPECT_FALSE(across.holds(4, 6));
    EXPECT_FALSE(across.holds(5, 1));
}

TEST(Selection, ADoubleClickTakesTheRunOfCellsThatAreNotBlank) {
    // Given a row with two words, one at the right edge
    TextScreen screen;
    screen.locate(3, 5);
    screen.print("Page will", false);
    screen.locate(3, 77);
    screen.print("edge", false);
    struct Row {
        const char* what;
        CellPoint cell;
        std::string expected;
    };
    const Row rows[] = {
        {"the first letter of a word", {3, 5}, "3,5 to 3,8"},
        {"inside a word", {3, 7}, "3,5 to 3,8"},
        {"the last letter of a word", {3, 13}, "3,10 to 3,13"},
        {"a word against the right edge", {3, 78}, "3,77 to 3,80"},
        {"a blank between words", {3, 9}, "nothing"},
        {"an empty row", {4, 1}, "nothing"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, describe(word_at(screen, row.cell))) << row.what;
}

TEST(Selection, EndsWhenACellInsideItChangesAndNotForOneOutside) {
    // Given a selection of row 2's columns 1 to 10 on a screen of text
    TextScreen before;
    before.locate(2, 1);
    before.print("selected here", false);
    const Selection selection = selection_between({2, 1}, {2, 10});
    struct Row {
        const char* what;
        void (*change)(TextScreen&);
        bool ends;
    };
    const Row rows[] = {
        {"a letter written over inside",
         [](TextScreen& s) {
             s.locate(2, 4);
             s.print("X", false);
         },
         true},
        {"a letter written past its end",
         [](TextScreen& s) {
             s.locate(2, 12);
             s.print("X", false);
         },
         false},
        {"a letter on another row",
         [](TextScreen& s) {
             s.locate(5, 1);
             s.print("X", false);
         },
         false},
        {"the screen cleared", [](TextScreen& s) { s.clear(); }, true},
        {"the screen scrolled",
         [](TextScreen& s) {
             s.locate(24, 1);
             s.end_line();
         },
         true},
        {"the colour of a cell inside",
         [](TextScreen& s) {
             s.set_colour(14);
             s.locate(2, 1);
             s.print("s", false);
         },
         true},
        {"the cursor moved", [](TextScreen& s) { s.locate(2, 5); }, false},
    };
    for (const Row& row : rows) {
        TextScreen after = before;
        row.change(after);
        EXPECT_EQ(row.ends, changed_inside(selection, before, after)) << row.what;
    }
}

}  // namespace

namespace {

using console::PointerSelection;
using Made = PointerSelection::Made;
using std::chrono::milliseconds;

TEST(PointerSelection, ADragSelectsAClickClearsADoubleClickTakesTheWord) {
    TextScreen screen;
    screen.locate(2, 1);
    screen.print("Page will be found in /home/ann", false);
    struct Step {
        char act;  // p: press, m: move, r: release
        CellPoint cell;
        int time_ms;
        Made made;  // What a release made.
        std::string selection;
    };
    struct Row {
        const char* what;
        std::vector<Step> steps;
    };
    const Row rows[] = {
        {"a drag to the right",
         {{'p', {2, 1}, 0, Made::nothing, "nothing"},
          {'m', {2, 3}, 10, Made::nothing, "2,1 to 2,3"},
          {'r', {2, 4}, 20, Made::selected, "2,1 to 2,4"}}},
        {"a drag to the left and up",
         {{'p', {2, 10}, 0, Made::nothing, "nothing"},
          {'r', {1, 5}, 20, Made::selected, "1,5 to 2,10"}}},
        {"a click clears the selection",
         {{'p', {2, 1}, 0, Made::nothing, "nothing"},
          {'r', {2, 4}, 20, Made::selected, "2,1 to 2,4"},
          {'p', {5, 5}, 2000, Made::nothing, "2,1 to 2,4"},
          {'r', {5, 5}, 2010, Made::cleared, "nothing"}}},
        {"a click with nothing selected makes nothing",
         {{'p', {5, 5}, 0, Made::nothing, "nothing"}, {'r', {5, 5}, 10, Made::nothing, "nothing"}}},
        {"a double click takes the word",
         {{'p', {2, 24}, 0, Made::nothing, "nothing"},
          {'r', {2, 24}, 50, Made::nothing, "nothing"},
          {'p', {2, 24}, 300, Made::nothing, "2,23 to 2,31"},
          {'r', {2, 24}, 350, Made::selected, "2,23 to 2,31"}}},
        {"two clicks too far apart in time are two clicks",
         {{'p', {2, 24}, 0, Made::nothing, "nothing"},
          {'r', {2, 24}, 50, Made::nothing, "nothing"},
          {'p', {2, 24}, 500, Made::nothing, "nothing"},
          {'r', {2, 24}, 550, Made::nothing, "nothing"}}},
        {"two clicks on different cells are two clicks",
         {{'p', {2, 24}, 0, Made::nothing, "nothing"},
          {'r', {2, 24}, 50, Made::nothing, "nothing"},
          {'p', {2, 25}, 100, Made::nothing, "nothing"},
          {'r', {2, 25}, 150, Made::nothing, "nothing"}}},
        {"a double click on a blank takes nothing",
         {{'p', {9, 9}, 0, Made::nothing, "nothing"},
          {'r', {9, 9}, 50, Made::nothing, "nothing"},
          {'p', {9, 9}, 100, Made::nothing, "nothing"},
          {'r', {9, 9}, 150, Made::nothing, "nothing"}}},
        {"a release without a press makes nothing", {{'r', {2, 4}, 0, Made::nothing, "nothing"}}},
    };
    for (const Row& row : rows) {
        PointerSelection pointer;
        for (const Step& step : row.steps) {
            Made made = Made::nothing;
            if (step.act == 'p') pointer.press(step.cell, milliseconds(step.time_ms), screen);
            if (step.act == 'm') pointer.move(step.cell);
            if (step.act == 'r') made = pointer.release(step.cell);
            EXPECT_EQ(static_cast<int>(step.made), static_cast<int>(made)) << row.what;
            EXPECT_EQ(step.selection, describe(pointer.selection())) << row.what;
        }
    }
}

}  // namespace
