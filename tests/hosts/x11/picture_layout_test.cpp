// SPDX-License-Identifier: GPL-2.0-or-later
// Where the picture goes in the window, its cells enlarged into the window's pixels, and the
// strips in which the pixels travel without shared memory.
#include "console/hosts/x11/picture_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using console::CellArea;
using console::x11::cells_on_window;
using console::x11::enlarge_cells;
using console::x11::picture_layout;
using console::x11::PictureLayout;
using console::x11::put_image_strips;
using console::x11::Rect;

TEST(PictureLayout, EnlargesByTheLargestWholeFactorThatFitsAndCentres) {
    struct Row {
        const char* what;
        int width, height;
        PictureLayout expected;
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
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, picture_layout(row.width, row.height)) << row.what;
}

TEST(CellsOnWindow, AreTheCellsPixelsAtTheLayoutClippedToTheWindow) {
    struct Row {
        const char* what;
        CellArea area;
        PictureLayout layout;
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
        EXPECT_EQ(row.expected, cells_on_window(row.area, row.layout, row.width, row.height))
            << row.what;
}

TEST(EnlargeCells, MakesEachPixelABlockOfTheFactorAndLeavesTheRestAlone) {
    // Given a picture whose every pixel is its own number, and a window of 3 times 20x20
    // pixels with a margin, filled with 7
    std::vector<std::uint32_t> picture(640 * 400);
    for (std::size_t n = 0; n < picture.size(); ++n) picture[n] = static_cast<std::uint32_t>(n);
    const int width = 1940, height = 1220;
    std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * height, 7);
    const PictureLayout layout{3, 10, 10};

    // When the cell at row 2, column 3 is enlarged
    enlarge_cells(picture.data(), 640, {2, 2, 3, 3}, layout, window.data(), width, width, height);

    // Then its 24x48 pixels hold the cell's pixels in blocks of 3x3, and nothing else changed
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

TEST(PutImageStrips, CoverTheRectangleInRequestsTheServerTakes) {
    struct Row {
        const char* what;
        Rect rect;
        std::size_t max_bytes;
        std::vector<Rect> expected;
    };
    const Row rows[] = {
        {"one request for all", {0, 0, 640, 400}, 16u << 20, {{0, 0, 640, 400}}},
        {"bands of rows",
         {0, 0, 640, 400},
         24 + 640 * 4 * 150,
         {{0, 0, 640, 150}, {0, 150, 640, 150}, {0, 300, 640, 100}}},
        {"a band that is a row short of room",
         {8, 16, 16, 5},
         24 + 16 * 4 * 2 + 60,
         {{8, 16, 16, 2}, {8, 18, 16, 2}, {8, 20, 16, 1}}},
        {"a row wider than a request",
         {0, 3, 10, 2},
         24 + 4 * 4,
         {{0, 3, 4, 1}, {4, 3, 4, 1}, {8, 3, 2, 1}, {0, 4, 4, 1}, {4, 4, 4, 1}, {8, 4, 2, 1}}},
        {"an empty rectangle", {0, 0, 0, 16}, 1024, {}},
        {"a request with no room for a pixel", {0, 0, 8, 16}, 24, {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, put_image_strips(row.rect, row.max_bytes)) << row.what;
}

}  // namespace
