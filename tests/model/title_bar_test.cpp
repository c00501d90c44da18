// SPDX-License-Identifier: GPL-2.0-or-later
// The title bar a window draws where the window system draws none: where its title and buttons
// go at each factor, what a point on it is, and its picture pixel for pixel.
#include "console/model/title_bar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "console/model/glyphs.h"
#include "console/model/picture.h"

namespace console {
namespace {

std::string describe(const Rect& r) {
    std::ostringstream out;
    out << r.width << "x" << r.height << " at " << r.x << "," << r.y;
    return out.str();
}

const char* part_name(BarPart part) {
    switch (part) {
        case BarPart::nothing:
            return "nothing";
        case BarPart::title:
            return "title";
        case BarPart::minimise:
            return "minimise";
        case BarPart::maximise:
            return "maximise";
        case BarPart::close:
            return "close";
    }
    return "?";
}

TEST(TitleBar, IsWideEnoughForItsWholeTitleBesideItsButtons) {
    struct Row {
        const char* what;
        BarButtons buttons;
        std::string title;
        int columns;
    };
    const Row rows[] = {
        // A column, the title, a column, three buttons of three with a column before close.
        {"the main window's", BarButtons::window, "Untitled", 1 + 8 + 1 + 3 + 3 + 1 + 3},
        // A column, the title, a column, the close button.
        {"the error report's box", BarButtons::box, "Unhandled Error #76", 1 + 19 + 1 + 3},
        {"a box without a title", BarButtons::box, "", 5},
        {"a title longer than the screen", BarButtons::box, std::string(90, 't'), 80},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.columns, TitleBar::columns_for(row.buttons, row.title)) << row.what;
}

TEST(TitleBar, PutsTheTitleLeftAndTheButtonsRightAtEveryFactor) {
    struct Row {
        const char* what;
        BarButtons buttons;
        int columns;
        int factor;
        Rect title, minimise, maximise, close;
    };
    const Row rows[] = {
        {"the main window at factor 1",
         BarButtons::window,
         80,
         1,
         {8, 0, 64, 16},
         {560, 0, 24, 16},
         {584, 0, 24, 16},
         {616, 0, 24, 16}},
        {"the main window at factor 2",
         BarButtons::window,
         80,
         2,
         {16, 0, 128, 32},
         {1120, 0, 48, 32},
         {1168, 0, 48, 32},
         {1232, 0, 48, 32}},
        {"the main window at factor 3",
         BarButtons::window,
         80,
         3,
         {24, 0, 192, 48},
         {1680, 0, 72, 48},
         {1752, 0, 72, 48},
         {1848, 0, 72, 48}},
        {"the error report's box at factor 1",
         BarButtons::box,
         29,
         1,
         {8, 0, 152, 16},
         {},
         {},
         {208, 0, 24, 16}},
        {"the error report's box at factor 2",
         BarButtons::box,
         29,
         2,
         {16, 0, 304, 32},
         {},
         {},
         {416, 0, 48, 32}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const TitleBar bar(row.buttons,
                           row.buttons == BarButtons::box ? "Unhandled Error #76" : "Untitled",
                           row.columns);
        EXPECT_EQ(describe(row.title), describe(bar.area(BarPart::title, row.factor)));
        EXPECT_EQ(describe(row.minimise), describe(bar.area(BarPart::minimise, row.factor)));
        EXPECT_EQ(describe(row.maximise), describe(bar.area(BarPart::maximise, row.factor)));
        EXPECT_EQ(describe(row.close), describe(bar.area(BarPart::close, row.factor)));
        EXPECT_EQ(describe({}), describe(bar.area(BarPart::nothing, row.factor)));
    }
}

TEST(TitleBar, NamesThePartUnderAPoint) {
    struct Row {
        const char* what;
        BarButtons buttons;
        int factor;
        int x, y;
        BarPart part;
    };
    const Row rows[] = {
        {"the top left pixel", BarButtons::window, 1, 0, 0, BarPart::title},
        {"a letter of the title", BarButtons::window, 1, 20, 8, BarPart::title},
        {"the bar between title and buttons", BarButtons::window, 1, 400, 15, BarPart::title},
        {"minimise's first pixel", BarButtons::window, 1, 560, 0, BarPart::minimise},
        {"the pixel before minimise", BarButtons::window, 1, 559, 0, BarPart::title},
        {"maximise's last pixel", BarButtons::window, 1, 607, 15, BarPart::maximise},
        {"the column between maximise and close", BarButtons::window, 1, 610, 8, BarPart::title},
        {"close's first pixel", BarButtons::window, 1, 616, 0, BarPart::close},
        {"the bar's last pixel", BarButtons::window, 1, 639, 15, BarPart::close},
        {"below the bar", BarButtons::window, 1, 639, 16, BarPart::nothing},
        {"right of the bar", BarButtons::window, 1, 640, 0, BarPart::nothing},
        {"left of the bar", BarButtons::window, 1, -1, 0, BarPart::nothing},
        {"above the bar", BarButtons::window, 1, 0, -1, BarPart::nothing},
        {"minimise at factor 2", BarButtons::window, 2, 1120, 31, BarPart::minimise},
        {"the pixel before minimise at factor 2", BarButtons::window, 2, 1119, 31, BarPart::title},
        {"close at factor 2", BarButtons::window, 2, 1279, 0, BarPart::close},
        {"below the bar at factor 2", BarButtons::window, 2, 1279, 32, BarPart::nothing},
        {"maximise at factor 3", BarButtons::window, 3, 1752, 47, BarPart::maximise},
        {"the box's close", BarButtons::box, 1, 208, 0, BarPart::close},
        {"the box's bar left of close", BarButtons::box, 1, 207, 0, BarPart::title},
        {"where the window has minimise, the box's title", BarButtons::box, 1, 150, 0,
         BarPart::title},
        {"the box's close at factor 2", BarButtons::box, 2, 463, 31, BarPart::close},
        {"right of the box's bar at factor 2", BarButtons::box, 2, 464, 31, BarPart::nothing},
    };
    for (const Row& row : rows) {
        const TitleBar bar(row.buttons, "Untitled", row.buttons == BarButtons::box ? 29 : 80);
        EXPECT_STREQ(part_name(row.part), part_name(bar.part_at(row.x, row.y, row.factor)))
            << row.what;
    }
}

TEST(TitleBar, OnlyMinimiseAndCloseDoAnything) {
    EXPECT_TRUE(TitleBar::enabled(BarPart::minimise));
    EXPECT_TRUE(TitleBar::enabled(BarPart::close));
    EXPECT_FALSE(TitleBar::enabled(BarPart::maximise)) << "the window keeps its size";
    EXPECT_FALSE(TitleBar::enabled(BarPart::title));
    EXPECT_FALSE(TitleBar::enabled(BarPart::nothing));
}

// A bar written out cell by cell: its bytes, and each cell's colours by a letter: t the title on
// blue (light grey on blue), d the same greyed out (light grey on dark grey), f a button's face
// (black on light grey), g the disabled button (dark grey on light grey), r the close button
// under the pointer (white on light red), w minimise under the pointer (black on white).
struct BarPicture {
    std::string bytes;
    std::string colours;
};

std::vector<std::uint32_t> picture_of(const BarPicture& bar) {
    const int columns = static_cast<int>(bar.bytes.size());
    const int width = columns * 8;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * 16));
    for (int column = 0; column < columns; ++column) {
        int ink = 0, paper = 0;
        switch (bar.colours[static_cast<std::size_t>(column)]) {
            case 't':
                ink = 7, paper = 1;
                break;
            case 'd':
                ink = 7, paper = 8;
                break;
            case 'f':
                ink = 0, paper = 7;
                break;
            case 'g':
                ink = 8, paper = 7;
                break;
            case 'r':
                ink = 15, paper = 12;
                break;
            case 'w':
                ink = 0, paper = 15;
                break;
            default:
                ADD_FAILURE() << "no colours for " << bar.colours[static_cast<std::size_t>(column)];
        }
        const Glyph& glyph =
            glyphs[static_cast<std::uint8_t>(bar.bytes[static_cast<std::size_t>(column)])];
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool lit = (glyph[static_cast<std::size_t>(y)] & (0x80u >> x)) != 0;
                pixels[static_cast<std::size_t>(y * width + column * 8 + x)] =
                    palette[static_cast<std::size_t>(lit ? ink : paper)];
            }
    }
    return pixels;
}

std::string spaces(int count) {
    return std::string(static_cast<std::size_t>(count), ' ');
}
std::string letters(char c, int count) {
    return std::string(static_cast<std::size_t>(count), c);
}

// The main window's bar: " Untitled", bar up to column 70, minimise at 71-73, maximise at
// 74-76, a column of bar, close at 78-80.
BarPicture window_bar(char title, char minimise, char close) {
    return {" Untitled" + spaces(61) + " \x1F  \x1E   x ",
            letters(title, 70) + letters(minimise, 3) + "ggg" + title + letters(close, 3)};
}

TEST(TitleBar, PaintsItsGlyphsInItsColoursPixelForPixel) {
    struct Row {
        const char* what;
        BarButtons buttons;
        std::string title;
        int columns;
        BarLook look;
        BarPicture expected;
    };
    const Row rows[] = {
        {"the active main window",
         BarButtons::window,
         "Untitled",
         80,
         {true, BarPart::nothing},
         window_bar('t', 'f', 'f')},
        {"the main window while another is active",
         BarButtons::window,
         "Untitled",
         80,
         {false, BarPart::nothing},
         window_bar('d', 'f', 'f')},
        {"the pointer over close",
         BarButtons::window,
         "Untitled",
         80,
         {true, BarPart::close},
         window_bar('t', 'f', 'r')},
        {"the pointer over minimise",
         BarButtons::window,
         "Untitled",
         80,
         {false, BarPart::minimise},
         window_bar('d', 'w', 'f')},
        {"the pointer over the disabled maximise",
         BarButtons::window,
         "Untitled",
         80,
         {true, BarPart::maximise},
         window_bar('t', 'f', 'f')},
        {"the error report's box",
         BarButtons::box,
         "Unhandled Error #76",
         29,
         {true, BarPart::nothing},
         {" Unhandled Error #76" + spaces(6) + " x ", letters('t', 26) + "fff"}},
        {"the box's close under the pointer",
         BarButtons::box,
         "Unhandled Error #76",
         24,
         {false, BarPart::close},
         {" Unhandled Error #76  x ", letters('d', 21) + "rrr"}},
        {"a title longer than its room, cut a column before the button",
         BarButtons::box,
         "Unhandled Error #76",
         12,
         {true, BarPart::nothing},
         {" Unhandl  x ", letters('t', 9) + "fff"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Given
        const TitleBar bar(row.buttons, row.title, row.columns);
        const std::vector<std::uint32_t> expected = picture_of(row.expected);
        ASSERT_EQ(bar.width() * bar.height(), static_cast<int>(expected.size()));

        // When the bar is painted into a picture of its size
        std::vector<std::uint32_t> painted(expected.size(), 0x123456);
        bar.paint(row.look, painted.data(), bar.width());

        // Then every pixel is the glyph's in its cell's colours
        int wrong = 0;
        for (std::size_t at = 0; at < expected.size(); ++at) {
            if (painted[at] == expected[at]) continue;
            if (++wrong <= 5)
                ADD_FAILURE() << "pixel " << at % static_cast<std::size_t>(bar.width()) << ","
                              << at / static_cast<std::size_t>(bar.width()) << " is " << std::hex
                              << painted[at] << ", expected " << expected[at];
        }
        EXPECT_EQ(0, wrong) << "the bar shows \"" << bar.cells(row.look).row_text(1) << "\"";
    }
}

TEST(TitleBar, PaintsOnlyItsOwnPixels) {
    // Given a picture wider than the bar and a row taller, the bar's place in its top left
    const TitleBar bar(BarButtons::box, "Hi", 10);
    const int pitch = bar.width() + 8;
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(pitch * 17), 0x123456);

    // When the bar is painted
    bar.paint({}, picture.data(), pitch);

    // Then the column right of it and the row below it are as they were
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < pitch; ++x) {
            const bool outside = x >= bar.width() || y >= bar.height();
            EXPECT_EQ(outside, picture[static_cast<std::size_t>(y * pitch + x)] == 0x123456)
                << x << "," << y;
        }
}

}  // namespace
}  // namespace console
