// SPDX-License-Identifier: GPL-2.0-or-later
// The program's icon: the "?" prompt and the cursor bar, enlarged by whole factors.
#include "console/model/icon.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "console/model/glyphs.h"

namespace {

constexpr std::uint32_t light_green = 0x55FF55;
constexpr std::uint32_t black = 0x000000;

// The two cells as a plain loop draws them: "?" in the left cell, the cursor bar (the 15th
// pixel row) across the right one.
std::uint32_t expected_cell_pixel(int x, int y) {
    if (x < 8) return (console::glyphs['?'][y] & (0x80u >> x)) ? light_green : black;
    return y == 14 ? light_green : black;
}

TEST(Icon, EachPixelOfTheTwoCellsBecomesAWholeBlockCentredOnBlack) {
    for (const int size : {16, 24, 32, 48, 256}) {
        SCOPED_TRACE(size);
        const std::vector<std::uint32_t> pixels = console::icon_pixels(size);
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size * size));
        const int scale = size / 16;
        const int margin = (size - 16 * scale) / 2;
        int wrong = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const bool inside = x >= margin && y >= margin && x < margin + 16 * scale &&
                                    y < margin + 16 * scale;
                const std::uint32_t expected =
                    inside ? expected_cell_pixel((x - margin) / scale, (y - margin) / scale)
                           : black;
                wrong += pixels[static_cast<std::size_t>(y * size + x)] != expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
