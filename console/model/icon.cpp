// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/icon.h"

#include <algorithm>

#include "console/model/picture.h"
#include "console/model/text_screen.h"

namespace console {

namespace {

constexpr int cells_width = 16;  // Two cells side by side make the square.
constexpr int cells_height = 16;

}  // namespace

std::vector<std::uint32_t> icon_pixels(int size) {
    size = std::max(size, cells_width);
    TextScreen screen;
    screen.set_colour(10);  // The questions' light green, the cursor's too after a clear.
    screen.clear();
    screen.print("?", false);
    screen.show_cursor(true);
    std::vector<std::uint32_t> cells(cells_width * cells_height);
    paint_cells(screen, {}, {1, 1, 1, 2}, cells.data(), cells_width);

    const int scale = size / cells_width;
    const int margin = (size - cells_width * scale) / 2;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size, palette[0]);
    for (int y = 0; y < cells_height * scale; ++y)
        for (int x = 0; x < cells_width * scale; ++x)
            pixels[static_cast<std::size_t>(y + margin) * size + (x + margin)] =
                cells[static_cast<std::size_t>((y / scale) * cells_width + x / scale)];
    return pixels;
}

}  // namespace console
