// SPDX-License-Identifier: GPL-2.0-or-later
// Where the picture goes in a window: the cells' pixels, the whole factors, the centring and
// the enlarging that every window shares.
#include "console/model/geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

using console::cell_pixels;
using console::CellArea;
using console::centred;
using console::enlarge;
using console::fitted;
using console::placed;
using console::Placement;
using console::Rect;
using console::whole_factor;

TEST(CellPixels, AreEightBySixteenPixelsACellCountedFromZero) {
    struct Row {
        const char* what;
        CellArea area;
        Rect expected;
    };
    const Row rows[] = {
        {"the first cell", {1, 1, 1, 1}, {0, 0, 8, 16}},
        {"the last cell", {25, 25, 80, 80}, {632, 384, 8, 16}},
        {"a block of cells", {2, 3, 5, 7}, {32, 16, 24, 32}},
        {"the whole screen", {}, {0, 0, 640, 400}},
    };
    for (const Row& row : rows) EXPECT_EQ(row.expected, cell_pixels(row.area)) << row.what;
}

TEST(WholeFactor, IsTheLargestWholeNumberNotAboveTheScale) {
    struct Row {
        const char* what;
        int scale, unit;
        int expected;
    };
    const Row rows[] = {
        {"96 dpi", 96, 96, 1},
        {"120 dpi (125 %)", 120, 96, 1},
        {"144 dpi (150 %)", 144, 96, 1},
        {"192 dpi", 192, 96, 2},
        {"240 dpi (250 %)", 240, 96, 2},
        {"288 dpi", 288, 96, 3},
        {"below 96 dpi", 72, 96, 1},
        {"no density told", 0, 96, 1},
        {"175 % in 120ths", 210, 120, 1},
        {"250 % in 120ths", 300, 120, 2},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, whole_factor(row.scale, row.unit)) << row.what;
}

TEST(Fitted, EnlargesByTheLargestWholeFactorThatFitsAndCentres) {
    struct Row {
        const char* what;
        int width, height;
        Placement expected;
    };
    const Row rows[] = {
        {"the window's own size", 640, 400, {1, 0, 0}},
        {"double density", 1280, 800, {2, 0, 0}},
        {"triple density", 1920, 1200, {3, 0, 0}},
        {"a full screen of 1280x1024", 1280, 1024, {2, 0, 112}},
        {"a full screen of 1920x1080", 1920, 1080, {2, 320, 140}},
        {"a full screen of 1024x768", 1024, 768, {1, 192, 184}},
        {"a pixel short of double", 1279, 800, {1, 319, 200}},
        {"smaller than the picture, until it is put back", 500, 300, {1, -70, -50}},
    };
    for (const Row& row : rows) EXPECT_EQ(row.expected, fitted(row.width, row.height)) << row.what;
    // At a factor given, the picture is centred the same way, whatever fits.
    EXPECT_EQ((Placement{2, 0, 0}), centred(1280, 800, 2));
    EXPECT_EQ((Placement{1, 320, 200}), centred(1280, 800, 1));
    EXPECT_EQ((Placement{3, -320, -200}), centred(1280, 800, 3));
}

TEST(Placed, IsThePicturesPixelsAtThePlacementClippedToTheWindow) {
    struct Row {
        const char* what;
        CellArea area;
        Placement at;
        int width, height;
        Rect expected;
    };
    const Row rows[] = {
        {"one cell", {1, 1, 1, 1}, {1, 0, 0}, 640, 400, {0, 0, 8, 16}},
        {"the last cell", {25, 25, 80, 80}, {1, 0, 0}, 640, 400, {632, 384, 8, 16}},
        {"a block of cells", {2, 3, 5, 7}, {1, 0, 0}, 640, 400, {32, 16, 24, 32}},
        {"doubled", {2, 3, 5, 7}, {2, 0, 0}, 1280, 800, {64, 32, 48, 64}},
        {"doubled and centred", {1, 1, 1, 1}, {2, 320, 140}, 1920, 1080, {320, 140, 16, 32}},
        {"the whole screen centred", {}, {2, 0, 112}, 1280, 1024, {0, 112, 1280, 800}},
        {"clipped by a smaller window", {1, 1, 1, 80}, {1, -70, -50}, 500, 300, {}},
        {"partly inside a smaller window", {4, 4, 1, 80}, {1, -70, -50}, 500, 300, {0, 0, 500, 14}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, placed(cell_pixels(row.area), row.at, row.width, row.height))
            << row.what;
}

TEST(Enlarge, MakesEachPixelABlockOfTheFactorAndLeavesTheRestAlone) {
    // Given a picture whose every pixel is its own number, and a window of 3 times 20x20
    // pixels with a margin, filled with 7
    std::vector<std::uint32_t> picture(640 * 400);
    for (std::size_t n = 0; n < picture.size(); ++n) picture[n] = static_cast<std::uint32_t>(n);
    const int width = 1940, height = 1220;
    std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * height, 7);
    const Placement at{3, 10, 10};

    // When the cell at row 2, column 3 is enlarged
    const Rect written = enlarge(picture.data(), 640, cell_pixels({2, 2, 3, 3}), at, window.data(),
                                 width, width, height);

    // Then its 24x48 pixels hold the cell's pixels in blocks of 3x3, and nothing else changed
    EXPECT_EQ((Rect{10 + 16 * 3, 10 + 16 * 3, 24, 48}), written);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inside =
                x >= 10 + 16 * 3 && x < 10 + 24 * 3 && y >= 10 + 16 * 3 && y < 10 + 32 * 3;
            const std::uint32_t expected =
                inside ? static_cast<std::uint32_t>(((y - 10) / 3) * 640 + (x - 10) / 3) : 7;
            ASSERT_EQ(expected, window[static_cast<std::size_t>(y) * width + x])
                << "pixel " << x << "," << y;
        }
    }
}

// A picture of 4x2 pixels, each its own value, and the window it is enlarged into: every
// window pixel is compared with the picture pixel that a plain division says lies under it. The
// same picture as the palette's colour numbers gives each number's colour there.
TEST(Enlarge, WritesOnlyThePixelsAskedClippedToTheWindow) {
    struct Row {
        const char* what;
        int width, height;
        Placement at;
        Rect pixels;
        Rect expected_written;
    };
    const std::uint32_t picture[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::uint8_t colours[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const Row rows[] = {
        {"factor 1 in place", 4, 2, {1, 0, 0}, {0, 0, 4, 2}, {0, 0, 4, 2}},
        {"factor 2 with a margin", 10, 6, {2, 1, 1}, {0, 0, 4, 2}, {1, 1, 8, 4}},
        {"factor 3, one pixel of it", 12, 6, {3, 0, 0}, {2, 1, 1, 1}, {6, 3, 3, 3}},
        {"clipped by a window too small", 3, 3, {2, 0, 0}, {0, 0, 4, 2}, {0, 0, 3, 3}},
        {"the middle of a larger picture", 2, 1, {1, -1, 0}, {0, 0, 4, 2}, {0, 0, 2, 1}},
    };
    constexpr std::uint32_t untouched = 0xDEAD;
    for (const Row& row : rows)
        for (const bool numbers : {false, true}) {
            SCOPED_TRACE(numbers ? "colour numbers" : "colours");
            std::vector<std::uint32_t> window(static_cast<std::size_t>(row.width * row.height),
                                              untouched);
            const Rect written = numbers ? enlarge(colours, 4, row.pixels, row.at, window.data(),
                                                   row.width, row.width, row.height)
                                         : enlarge(picture, 4, row.pixels, row.at, window.data(),
                                                   row.width, row.width, row.height);
            EXPECT_EQ(row.expected_written, written) << row.what;
            const Placement& at = row.at;
            for (int y = 0; y < row.height; ++y) {
                for (int x = 0; x < row.width; ++x) {
                    const int px = (x - at.left) / at.factor, py = (y - at.top) / at.factor;
                    const bool inside = x >= at.left && y >= at.top && px >= row.pixels.x &&
                                        px < row.pixels.right() && py >= row.pixels.y &&
                                        py < row.pixels.bottom();
                    const std::uint32_t value = inside ? picture[py * 4 + px] : 0;
                    const std::uint32_t expected = !inside   ? untouched
                                                   : numbers ? console::palette[value]
                                                             : value;
                    EXPECT_EQ(expected, window[static_cast<std::size_t>(y * row.width + x)])
                        << row.what << " at " << x << "," << y;
                }
            }
        }
}

}  // namespace

namespace {

TEST(CellAt, IsTheCellUnderAWindowsPixelAtThePlacement) {
    using console::cell_at;
    using console::CellPoint;
    struct Row {
        const char* what;
        Placement at;
        int x, y;
        std::optional<CellPoint> expected;
    };
    const Row rows[] = {
        {"the first pixel", {1, 0, 0}, 0, 0, CellPoint{1, 1}},
        {"the last pixel", {1, 0, 0}, 639, 399, CellPoint{25, 80}},
        {"doubled", {2, 0, 0}, 17, 33, CellPoint{2, 2}},
        {"centred in full screen", {2, 0, 112}, 0, 112, CellPoint{1, 1}},
        {"the black above the picture", {2, 0, 112}, 0, 111, std::nullopt},
        {"the black below it", {2, 0, 112}, 0, 912, std::nullopt},
        {"right of it", {1, 0, 0}, 640, 0, std::nullopt},
    };
    for (const Row& row : rows) {
        const std::optional<CellPoint> got = cell_at(row.at, row.x, row.y);
        EXPECT_EQ(row.expected.has_value(), got.has_value()) << row.what;
        if (got && row.expected) {
            EXPECT_EQ(row.expected->row, got->row) << row.what;
            EXPECT_EQ(row.expected->column, got->column) << row.what;
        }
    }
}

}  // namespace
