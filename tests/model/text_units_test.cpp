// SPDX-License-Identifier: GPL-2.0-or-later
// The units a screen reader moves through the reader text by, and where a cell is in it.
#include "console/model/text_units.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using console::cell_of_offset;
using console::enclosing_unit;
using console::next_boundary;
using console::offset_of_cell;
using console::previous_boundary;
using console::TextCell;
using console::TextSpan;
using console::TextUnit;

// Two rows: a question with an answer, then an indented word; then an empty row.
const std::u32string text = U"Name? Ann Lee\n  x\n";

TEST(TextUnits, AUnitHoldsItsWordsBlanksAndItsLinesLineFeed) {
    struct Row {
        const char* what;
        std::size_t at;
        TextUnit unit;
        TextSpan expected;
    };
    const Row rows[] = {
        {"a character", 7, TextUnit::character, {7, 8}},
        {"a word with the blank after it", 7, TextUnit::word, {6, 10}},
        {"the first word", 0, TextUnit::word, {0, 6}},
        {"the last word of a row ends at its line feed", 11, TextUnit::word, {10, 14}},
        {"a row's blanks before its word are the row's start", 15, TextUnit::word, {14, 16}},
        {"the indented word", 16, TextUnit::word, {16, 18}},
        {"a line with its line feed", 3, TextUnit::line, {0, 14}},
        {"the second line", 16, TextUnit::line, {14, 18}},
        {"the whole text", 9, TextUnit::document, {0, 18}},
        {"at the text's end: its last line", 18, TextUnit::line, {14, 18}},
        {"at the text's end: its last character", 18, TextUnit::character, {17, 18}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(enclosing_unit(text, row.at, row.unit), row.expected) << row.what;
}

TEST(TextUnits, BoundariesLieBetweenUnitsAndAtBothEnds) {
    EXPECT_EQ(next_boundary(text, 0, TextUnit::word), 6u);
    EXPECT_EQ(next_boundary(text, 6, TextUnit::word), 10u);
    EXPECT_EQ(next_boundary(text, 10, TextUnit::word), 14u);
    EXPECT_EQ(next_boundary(text, 14, TextUnit::word), 16u);
    EXPECT_EQ(next_boundary(text, 16, TextUnit::word), 18u);
    EXPECT_EQ(next_boundary(text, 18, TextUnit::word), 18u) << "no further than the end";
    EXPECT_EQ(previous_boundary(text, 8, TextUnit::word), 6u) << "from inside a word";
    EXPECT_EQ(previous_boundary(text, 6, TextUnit::word), 0u);
    EXPECT_EQ(previous_boundary(text, 0, TextUnit::line), 0u) << "no further than the start";
    EXPECT_EQ(previous_boundary(text, 18, TextUnit::line), 14u);
}

TEST(TextUnits, ACellIsOnItsRowsLineNoFurtherThanItsEnd) {
    struct Row {
        const char* what;
        int row;
        int column;
        std::size_t expected;
    };
    const Row rows[] = {
        {"the first cell", 1, 1, 0},
        {"the answer's first letter", 1, 7, 6},
        {"a blank past the row's text is its end", 1, 40, 13},
        {"the second row", 2, 3, 16},
        {"an empty row", 3, 5, 18},
        {"a row past the text is its end", 9, 1, 18},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(offset_of_cell(text, row.row, row.column), row.expected) << row.what;
        if (row.row <= 2 && row.column <= 14) {
            EXPECT_EQ(cell_of_offset(text, row.expected), (TextCell{row.row, row.column}))
                << row.what << ", and back";
        }
    }
}

}  // namespace

namespace {

using console::enclosing_unit;
using console::TextSpan;
using console::TextUnit;

TEST(EnclosingUnit, IsTheCharacterWordOrLineAroundAnOffsetOfAReaderText) {
    const std::u32string text = U"Q? ab cd\nsecond line\n\nlast";
    struct Row {
        const char* what;
        std::size_t offset;
        TextUnit unit;
        TextSpan expected;
    };
    const Row rows[] = {
        {"a character", 3, TextUnit::character, {3, 4}},
        {"the first word with its blank", 0, TextUnit::word, {0, 3}},
        {"a word from inside it", 4, TextUnit::word, {3, 6}},
        {"a word from the blank after it", 5, TextUnit::word, {3, 6}},
        {"the last word of a line takes the line feed", 7, TextUnit::word, {6, 9}},
        {"the first line with its line feed", 4, TextUnit::line, {0, 9}},
        {"a line from its first character", 9, TextUnit::line, {9, 21}},
        {"an empty line is its line feed", 21, TextUnit::line, {21, 22}},
        {"the last line has no line feed", 24, TextUnit::line, {22, 26}},
        {"past the end is the last character", 99, TextUnit::character, {25, 26}},
    };
    for (const Row& row : rows) {
        const TextSpan got = enclosing_unit(text, row.offset, row.unit);
        EXPECT_EQ(row.expected.start, got.start) << row.what;
        EXPECT_EQ(row.expected.end, got.end) << row.what;
    }
    EXPECT_EQ((TextSpan{0, 0}), enclosing_unit(U"", 0, TextUnit::line));
}

}  // namespace
