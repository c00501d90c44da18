// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's text as a screen reader asks for it: ranges, units and where characters are
// shown, whatever offsets it sends.
#include "console/hosts/linux/atspi_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "console/model/screen_text.h"

namespace {

using namespace console::linux_hosts::atspi;
using console::Rect;
using console::TextSpan;
using console::TextUnit;
using console::TextWalk;
using console::utf8_of;

// Two rows: a question with an answer, then an indented word.
const std::u32string text = U"Name? Ann\n  x";
// The picture at factor 2, 10 pixels into a window that stands at (100, 50) on the screen.
const Placing placing{{2, 10, 10}, Rect{100, 50, 1300, 820}};
constexpr std::uint32_t on_screen = coordinates_screen;
constexpr std::uint32_t in_window = 1;

TEST(AtspiText, OffsetsAreTakenIntoTheTextANegativeOneAsItsEnd) {
    struct Row {
        const char* what;
        std::int32_t start, end;
        std::string expected;
    };
    const Row rows[] = {
        {"a range", 6, 9, "Ann"},
        {"to the end", 6, -1, "Ann\n  x"},
        {"past the end", 10, 1000, "  x"},
        {"reversed", 9, 6, ""},
        {"the lowest and highest", INT_MIN, INT_MAX, ""},
        {"from the start to the highest", 0, INT_MAX, "Name? Ann\n  x"},
    };
    for (const Row& row : rows) {
        TextWalk walk(text);
        EXPECT_EQ(utf8_of(text_between(walk, row.start, row.end)), row.expected) << row.what;
    }
    TextWalk walk(text);
    EXPECT_EQ(character_at(walk, 6), U'A');
    EXPECT_EQ(character_at(walk, -1), 0);
    EXPECT_EQ(character_at(walk, INT_MAX), 0);
}

TEST(AtspiText, TheUnitBeforeAtAndAfterAnOffset) {
    struct Row {
        const char* what;
        std::int32_t offset;
        std::uint32_t boundary;
        Around where;
        TextSpan expected;
    };
    const Row rows[] = {
        {"the word at", 7, 1, Around::at, {6, 10}},
        {"the word before", 7, 1, Around::before, {0, 6}},
        {"the word after: the next row's blanks first", 7, 1, Around::after, {10, 12}},
        {"nothing before the first", 2, 1, Around::before, {0, 0}},
        {"nothing after the last line", 11, 4, Around::after, {13, 13}},
        {"the line at", 3, 4, Around::at, {0, 10}},
        {"a character", 6, 0, Around::at, {6, 7}},
        {"an unknown boundary is a line", 3, 99, Around::at, {0, 10}},
        {"a negative offset is the end", -5, 4, Around::at, {10, 13}},
    };
    for (const Row& row : rows) {
        TextWalk walk(text);
        const TextSpan got =
            unit_around(walk, row.offset, unit_of_boundary(row.boundary), row.where);
        EXPECT_EQ(got, row.expected) << row.what << ": " << got.start << "-" << got.end;
    }
    EXPECT_EQ(unit_of_granularity(1), TextUnit::word);
    EXPECT_EQ(unit_of_granularity(7), TextUnit::line);
}

TEST(AtspiText, ACharacterIsShownInItsCellAndARangeInItsCells) {
    struct Row {
        const char* what;
        std::int32_t start, end;
        std::uint32_t coordinates;
        Rect expected;
    };
    // A cell is 16 x 32 pixels at factor 2.
    const Row rows[] = {
        {"the first character, in the window", 0, 1, in_window, {10, 10, 16, 32}},
        {"on the screen", 0, 1, on_screen, {110, 60, 16, 32}},
        {"the answer", 6, 9, in_window, {10 + 6 * 16, 10, 3 * 16, 32}},
        {"across the rows: each row's cells", 6, 13, in_window, {10, 10, 10 * 16, 64}},
        {"an empty range: its first character", 6, 6, in_window, {10 + 6 * 16, 10, 16, 32}},
        {"the lowest offsets: the first character", INT_MIN, INT_MIN, in_window, {10, 10, 16, 32}},
        {"everything there is", INT_MIN, INT_MAX, in_window, {10, 10, 10 * 16, 64}},
        {"past the end: where the next character would go",
         20,
         30,
         in_window,
         {10 + 3 * 16, 42, 16, 32}},
    };
    for (const Row& row : rows) {
        TextWalk walk(text);
        const Rect got = range_extents(walk, row.start, row.end, placing, row.coordinates);
        EXPECT_EQ(got, row.expected)
            << row.what << ": " << got.x << "," << got.y << " " << got.width << "x" << got.height;
    }
    TextWalk walk(text);
    EXPECT_EQ(character_extents(walk, 7, placing, in_window), (Rect{10 + 7 * 16, 10, 16, 32}));
    EXPECT_EQ(character_extents(walk, INT_MAX, placing, in_window),
              (Rect{10 + 3 * 16, 42, 16, 32}));
}

TEST(AtspiText, ARangeIsShownInTheCellsTheWindowShowsOfIt) {
    // Given a window that shows the picture from 20 pixels into it (a full-screen view smaller
    // than the picture shows its middle), 100 pixels down
    const Placing cut{{2, -20, 100}, Rect{100, 50, 1300, 820}};
    struct Row {
        const char* what;
        std::int32_t start, end;
        std::uint32_t coordinates;
        Rect expected;
    };
    const Row rows[] = {
        {"the part of the second cell and the third that shows",
         0,
         3,
         in_window,
         {0, 100, 12 + 16, 32}},
        {"on the screen", 0, 3, on_screen, {100, 150, 12 + 16, 32}},
        {"a range the window shows nothing of", 0, 1, in_window, {}},
    };
    for (const Row& row : rows) {
        // When a reader asks where the range is
        TextWalk walk(text);
        const Rect got = range_extents(walk, row.start, row.end, cut, row.coordinates);

        // Then it is where its shown cells are, and nowhere else
        EXPECT_EQ(got, row.expected)
            << row.what << ": " << got.x << "," << got.y << " " << got.width << "x" << got.height;
    }
}

TEST(AtspiText, NoQueryLooksAtMoreThanAFewCharactersACellWhateverItAsks) {
    // Given the fullest screen there is: every cell of every row shows a letter
    std::u32string full;
    for (int row = 1; row <= console::screen_rows; ++row) {
        if (row > 1) full += U'\n';
        full += std::u32string(console::screen_columns, U'x');
    }
    // Every query with the offsets, ranges and types a reader may send: whole-screen ranges,
    // reversed ones and types AT-SPI does not have among them
    const std::vector<std::int32_t> offsets = {INT_MIN, -2, -1, 0, 1000, 2024, 2025, INT_MAX};
    const std::vector<std::uint32_t> types = {0, 1, 2, 3, 4, 5, 6, 99, UINT32_MAX};
    using Query = std::function<void(TextWalk&, std::int32_t, std::int32_t, std::uint32_t)>;
    const std::pair<const char*, Query> queries[] = {
        {"GetText",
         [](TextWalk& w, std::int32_t a, std::int32_t b, std::uint32_t) { text_between(w, a, b); }},
        {"GetRangeExtents", [](TextWalk& w, std::int32_t a, std::int32_t b,
                               std::uint32_t type) { range_extents(w, a, b, placing, type); }},
        {"GetCharacterExtents", [](TextWalk& w, std::int32_t a, std::int32_t,
                                   std::uint32_t type) { character_extents(w, a, placing, type); }},
        {"GetTextBeforeOffset",
         [](TextWalk& w, std::int32_t a, std::int32_t, std::uint32_t type) {
             unit_around(w, a, unit_of_boundary(type), Around::before);
         }},
        {"GetTextAtOffset",
         [](TextWalk& w, std::int32_t a, std::int32_t, std::uint32_t type) {
             unit_around(w, a, unit_of_boundary(type), Around::at);
         }},
        {"GetTextAfterOffset",
         [](TextWalk& w, std::int32_t a, std::int32_t, std::uint32_t type) {
             unit_around(w, a, unit_of_boundary(type), Around::after);
         }},
        {"GetStringAtOffset",
         [](TextWalk& w, std::int32_t a, std::int32_t, std::uint32_t type) {
             unit_around(w, a, unit_of_granularity(type), Around::at);
         }},
        {"GetCharacterAtOffset",
         [](TextWalk& w, std::int32_t a, std::int32_t, std::uint32_t) { character_at(w, a); }},
    };
    for (const auto& [name, query] : queries) {
        // When each is asked on its own
        std::size_t most = 0;
        for (const std::int32_t start : offsets)
            for (const std::int32_t end : offsets)
                for (const std::uint32_t type : types) {
                    TextWalk walk(full);
                    query(walk, start, end, type);
                    most = std::max(most, walk.steps());
                }
        // Then none looks at a character more than a few times
        EXPECT_LE(most, 4 * full.size()) << name;
    }
}

}  // namespace
