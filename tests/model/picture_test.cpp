// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/picture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "console/model/glyphs.h"

namespace console {
namespace {

constexpr std::uint32_t black = 0x000000;

std::uint32_t rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return red << 16 | green << 8 | blue;
}

bool lit(std::uint8_t bits, int x) {
    return (bits & (0x80u >> x)) != 0;
}

// One byte in one cell, in the given colour; row 25 is reached the way the end prompt does it.
TextScreen screen_with(std::uint8_t byte, int row, int column, int colour) {
    TextScreen screen;
    screen.set_colour(colour);
    if (row == prompt_row) screen.set_scroll_region(prompt_row, prompt_row);
    screen.locate(row, column);
    const char c = static_cast<char>(byte);
    screen.print(std::string_view(&c, 1), false);
    return screen;
}

// Where the cell's pixels differ from `glyph_rows` drawn in `ink` on black, a message; else "".
std::string cell_mismatch(const Picture& picture, int row, int column,
                          const std::array<std::uint8_t, 16>& glyph_rows, std::uint32_t ink) {
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            const std::uint32_t expected = lit(glyph_rows[y], x) ? ink : black;
            const std::uint32_t actual = picture.at((column - 1) * 8 + x, (row - 1) * 16 + y);
            if (actual != expected)
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " of the cell is " +
                       std::to_string(actual) + ", expected " + std::to_string(expected);
        }
    return "";
}

constexpr std::array<std::uint8_t, 16> blank_rows{};

// A code page whose bytes from 128 stand for no character by themselves, as a multi-byte one's:
// every byte shows its code page 437 glyph, the block graphics among them.
const ScreenGlyphs& code_page_437_glyphs() {
    static const ScreenGlyphs table = [] {
        CodePage page{};
        for (std::size_t byte = 0; byte < 128; ++byte) page[byte] = static_cast<char32_t>(byte);
        return ScreenGlyphs(page);
    }();
    return table;
}

TEST(Picture, DrawsEachCellsGlyphInItsColourOnBlack) {
    struct GlyphCase {
        std::uint8_t byte = ' ';
        int row = 1;
        int column = 1;
        int colour = 7;
    };
    const std::vector<GlyphCase> cases = {
        {'A', 1, 1, 7}, {0xDB, 25, 80, 14}, {' ', 12, 40, 10}, {0xB0, 13, 41, 10}, {1, 24, 2, 15},
    };
    for (const GlyphCase& c : cases) {
        SCOPED_TRACE("byte " + std::to_string(c.byte) + " at " + std::to_string(c.row) + "," +
                     std::to_string(c.column));
        // Given
        const TextScreen screen = screen_with(c.byte, c.row, c.column, c.colour);

        // When
        const Picture picture = render(screen, BlinkPhase{}, code_page_437_glyphs());

        // Then the cell shows the glyph's bits and its neighbours stay black
        const std::uint32_t ink = palette[static_cast<std::size_t>(c.colour)];
        EXPECT_EQ(cell_mismatch(picture, c.row, c.column, glyphs[c.byte], ink), "")
            << to_string(screen);
        const int left = c.column > 1 ? c.column - 1 : c.column + 1;
        const int above = c.row > 1 ? c.row - 1 : c.row + 1;
        EXPECT_EQ(cell_mismatch(picture, c.row, left, blank_rows, ink), "") << to_string(screen);
        EXPECT_EQ(cell_mismatch(picture, above, c.column, blank_rows, ink), "")
            << to_string(screen);
    }
}

TEST(Picture, FullBlockAndSpaceFillTheWholeCell) {
    // Given a full block beside a space, in yellow
    TextScreen screen;
    screen.set_colour(14);
    screen.print("\xDB ", false);

    // When
    const Picture picture = render(screen, BlinkPhase{}, code_page_437_glyphs());

    // Then every pixel of the first cell is yellow and every pixel of the second black
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            ASSERT_EQ(picture.at(x, y), rgb(255, 255, 85)) << x << "," << y;
            ASSERT_EQ(picture.at(8 + x, y), black) << 8 + x << "," << y;
        }
}

TEST(Picture, UsesTheStandardTextPalette) {
    const std::array<std::uint32_t, 16> expected = {
        rgb(0, 0, 0),     rgb(0, 0, 170),    rgb(0, 170, 0),    rgb(0, 170, 170),
        rgb(170, 0, 0),   rgb(170, 0, 170),  rgb(170, 85, 0),   rgb(170, 170, 170),
        rgb(85, 85, 85),  rgb(85, 85, 255),  rgb(85, 255, 85),  rgb(85, 255, 255),
        rgb(255, 85, 85), rgb(255, 85, 255), rgb(255, 255, 85), rgb(255, 255, 255),
    };
    for (int colour = 0; colour < 16; ++colour) {
        SCOPED_TRACE("colour " + std::to_string(colour));
        // Given a full block in the colour
        const TextScreen screen = screen_with(0xDB, 5, 7, colour);

        // When
        const Picture picture = render(screen, BlinkPhase{}, code_page_437_glyphs());

        // Then
        EXPECT_EQ(picture.at(6 * 8 + 3, 4 * 16 + 9), expected[static_cast<std::size_t>(colour)]);
    }
}

TEST(Picture, BlinkingColoursHideTheirGlyphInTheOffPhase) {
    struct BlinkCase {
        int colour = 0;
        bool text_visible = true;
        bool glyph_shown = true;
    };
    const std::vector<BlinkCase> cases = {
        {26, true, true},   {26, false, false}, {30, true, true},  {30, false, false},
        {31, false, false}, {10, false, true},  {15, false, true},
    };
    for (const BlinkCase& c : cases) {
        SCOPED_TRACE("colour " + std::to_string(c.colour) +
                     (c.text_visible ? " visible phase" : " hidden phase"));
        // Given an 'A' in the colour
        const TextScreen screen = screen_with('A', 3, 10, c.colour);

        // When
        const Picture picture =
            render(screen, BlinkPhase{.text_visible = c.text_visible, .cursor_on = true});

        // Then the glyph in colour & 15 or, hidden, the black background alone
        const std::uint32_t ink = palette[static_cast<std::size_t>(c.colour & 15)];
        EXPECT_EQ(cell_mismatch(picture, 3, 10, c.glyph_shown ? glyphs['A'] : blank_rows, ink), "")
            << to_string(screen);
    }
}

TEST(Picture, CursorIsABarOnThe15thPixelRowInTheCellsColour) {
    struct CursorCase {
        bool shown = false;
        bool cursor_on = false;
        bool bar = false;
    };
    const std::vector<CursorCase> cases = {
        {true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const CursorCase& c : cases) {
        SCOPED_TRACE(std::string(c.shown ? "shown" : "hidden") + (c.cursor_on ? ", on" : ", off"));
        // Given a yellow 'A' with the cursor on it while the current colour is light green
        TextScreen screen = screen_with('A', 3, 5, 14);
        screen.set_colour(10);
        screen.locate(3, 5);
        screen.show_cursor(c.shown);

        // When
        const Picture picture =
            render(screen, BlinkPhase{.text_visible = true, .cursor_on = c.cursor_on});

        // Then only pixel row 14 of the cursor's cell changes, to a full yellow bar
        std::array<std::uint8_t, 16> rows = glyphs['A'];
        if (c.bar) rows[cursor_pixel_row] = 0xFF;
        const std::uint32_t yellow = rgb(255, 255, 85);
        EXPECT_EQ(cell_mismatch(picture, 3, 5, rows, yellow), "") << to_string(screen);
        EXPECT_EQ(cell_mismatch(picture, 3, 6, blank_rows, yellow), "") << to_string(screen);
    }
}

TEST(Picture, CursorWithAWrapPendingStaysInColumn80) {
    // Given a full row of light green text, the wrap pending, the cursor shown
    TextScreen screen;
    screen.set_colour(10);
    screen.print(std::string(80, '.'), false);
    screen.show_cursor(true);

    // When
    const Picture picture = render(screen, BlinkPhase{});

    // Then the bar is under column 80 of row 1, and column 1 of row 2 has none
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(picture.at(79 * 8 + x, 14), rgb(85, 255, 85)) << to_string(screen);
        EXPECT_EQ(picture.at(x, 16 + 14), black) << to_string(screen);
    }
}

// The glyph table comes from the font file at build time; these are facts of code page 437
// that a misread or shifted table would break.
int pixels(const std::array<std::uint8_t, 16>& glyph) {
    int count = 0;
    for (const std::uint8_t bits : glyph) count += std::popcount(bits);
    return count;
}

std::uint8_t mirrored(std::uint8_t bits) {
    std::uint8_t out = 0;
    for (int x = 0; x < 8; ++x)
        if (lit(bits, x)) out = static_cast<std::uint8_t>(out | (1u << x));
    return out;
}

TEST(Glyphs, BlankCodesAreBlank) {
    for (const int code : {0, 32, 255}) EXPECT_EQ(pixels(glyphs[code]), 0) << "code " << code;
    for (int code = 33; code <= 126; ++code)
        EXPECT_GT(pixels(glyphs[code]), 0) << "printable code " << code;
}

TEST(Glyphs, BlockAndShadeGlyphsHaveTheirShapes) {
    for (int y = 0; y < 16; ++y) {
        SCOPED_TRACE("pixel row " + std::to_string(y));
        EXPECT_EQ(glyphs[0xDB][y], 0xFF);                    // full block
        EXPECT_EQ(glyphs[0xDD][y], 0xF0);                    // left half
        EXPECT_EQ(glyphs[0xDE][y], 0x0F);                    // right half
        EXPECT_EQ(glyphs[0xDC][y] ^ glyphs[0xDF][y], 0xFF);  // lower and upper halves
        // The upper half: full rows from the top, then only empty rows.
        const bool full_above = y == 0 || glyphs[0xDF][y - 1] == 0xFF;
        if (full_above)
            EXPECT_TRUE(glyphs[0xDF][y] == 0xFF || glyphs[0xDF][y] == 0x00) << "upper half";
        else
            EXPECT_EQ(glyphs[0xDF][y], 0x00) << "upper half";
    }
    EXPECT_EQ(glyphs[0xDF][0], 0xFF);
    EXPECT_EQ(glyphs[0xDF][15], 0x00);
    // Light, medium and dark shade: a quarter, a half and three quarters of the 128 pixels.
    EXPECT_EQ(pixels(glyphs[0xB0]), 32);
    EXPECT_EQ(pixels(glyphs[0xB1]), 64);
    EXPECT_EQ(pixels(glyphs[0xB2]), 96);
    for (int y = 0; y + 1 < 16; ++y) {
        EXPECT_EQ(glyphs[0xB1][y] ^ glyphs[0xB1][y + 1], 0xFF) << "medium shade is a checkerboard";
        EXPECT_EQ(std::popcount(glyphs[0xB0][y]), 2) << "light shade row " << y;
    }
}

TEST(Glyphs, SmileysAreSymmetricAndTheFilledOneIsTheOutlineInverted) {
    const auto& outline = glyphs[1];
    const auto& filled = glyphs[2];
    int inverted_rows = 0;
    for (int y = 0; y < 16; ++y) {
        SCOPED_TRACE("pixel row " + std::to_string(y));
        EXPECT_EQ(mirrored(outline[y]), outline[y]);
        EXPECT_EQ(mirrored(filled[y]), filled[y]);
        // Inside the face the filled smiley is the outline one with its inner six pixels inverted.
        if (outline[y] != filled[y]) {
            EXPECT_EQ(outline[y] ^ filled[y], 0x7E);
            ++inverted_rows;
        }
    }
    EXPECT_GE(inverted_rows, 6);
    EXPECT_GT(pixels(filled), pixels(outline));
}

int runs(std::uint8_t bits) {
    int count = 0;
    for (int x = 0; x < 8; ++x)
        if (lit(bits, x) && (x == 0 || !lit(bits, x - 1))) ++count;
    return count;
}

TEST(Glyphs, CapitalAHasAnApexACrossbarAndTwoLegs) {
    const auto& a = glyphs['A'];
    int top = 0;
    while (top < 16 && a[top] == 0) ++top;
    int bottom = 15;
    while (bottom > 0 && a[bottom] == 0) --bottom;
    ASSERT_LT(top, bottom);
    EXPECT_EQ(std::popcount(a[top]), 1) << "apex";
    bool crossbar = false;
    for (int y = top + 2; y < bottom; ++y) crossbar = crossbar || std::popcount(a[y]) >= 6;
    EXPECT_TRUE(crossbar);
    EXPECT_EQ(runs(a[bottom]), 2) << "two legs in the bottom row";
    EXPECT_NE(a, glyphs['a']);
    EXPECT_NE(a, glyphs['B']);
}

TEST(PaintCellColours, GivesEachPixelTheColourNumberWhosePaletteColourPaintCellsPaints) {
    struct Row {
        const char* what;
        TextScreen screen;
        BlinkPhase phase;
    };
    TextScreen cursor = screen_with('Q', 3, 4, 14);
    cursor.show_cursor(true);
    TextScreen paper = screen_with('W', 5, 6, 12);
    paper.set_background(4);
    paper.locate(5, 7);
    paper.print("x", false);
    const Row rows[] = {
        {"a letter in yellow", screen_with('A', 1, 1, 14), {}},
        {"a block in the last cell", screen_with(0xDB, 25, 80, 9), {}},
        {"a byte beyond 127", screen_with(0xE9, 10, 10, 15), {}},
        {"blinking text, shown", screen_with('B', 2, 2, 16 + 10), {true, true}},
        {"blinking text, hidden", screen_with('B', 2, 2, 16 + 10), {false, true}},
        {"the cursor on", cursor, {true, true}},
        {"the cursor off", cursor, {true, false}},
        {"a letter on red paper", paper, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // When the whole screen is painted both ways
        std::vector<std::uint8_t> numbers(static_cast<std::size_t>(picture_width * picture_height),
                                          0xEE);
        paint_cell_colours(row.screen, row.phase, {}, numbers.data(), picture_width);
        Picture colours;
        paint_rows(row.screen, row.phase, 1, screen_rows, colours);

        // Then every pixel's number is in the palette and names that pixel's colour
        int wrong = 0;
        for (int y = 0; y < picture_height; ++y)
            for (int x = 0; x < picture_width; ++x) {
                const std::uint8_t number =
                    numbers[static_cast<std::size_t>(y * picture_width + x)];
                if (number < 16 && palette[number] == colours.at(x, y)) continue;
                if (++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is number " << int{number}
                                  << ", painted " << std::hex << colours.at(x, y);
            }
        EXPECT_EQ(0, wrong);
    }
}

}  // namespace
}  // namespace console
