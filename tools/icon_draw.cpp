// SPDX-License-Identifier: GPL-2.0-or-later
// Draws the program's icon with its own text screen: the question prompt "?" in the questions'
// light green, followed by the line input's cursor bar, two cells of 8x16 pixels on black.
// icon_draw SIZE OUT.png writes it SIZE pixels square (a multiple of 16), every pixel of the
// two cells enlarged to a whole block, as the window enlarges its picture. Runs at build time.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/model/picture.h"
#include "console/model/text_screen.h"
#include "tools/png_file.h"

namespace {

constexpr int cells_width = 16;  // Two cells side by side make the square.
constexpr int cells_height = 16;

int fail(const std::string& message) {
    std::fprintf(stderr, "icon_draw: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: icon_draw SIZE OUT.png");
    const int size = std::atoi(argv[1]);
    if (size < cells_width || size % cells_width != 0 || size > 1024)
        return fail(std::string("the size must be a multiple of 16 up to 1024, not ") + argv[1]);

    console::TextScreen screen;
    screen.set_colour(10);  // The questions' light green, the cursor's too after a clear.
    screen.clear();
    screen.print("?", false);
    screen.show_cursor(true);
    std::vector<std::uint32_t> cells(cells_width * cells_height);
    console::paint_cells(screen, {}, {1, 1, 1, 2}, cells.data(), cells_width);

    const int scale = size / cells_width;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            pixels[static_cast<std::size_t>(y * size + x)] =
                cells[static_cast<std::size_t>((y / scale) * cells_width + x / scale)];

    if (!tools::write_png(pixels.data(), size, size, argv[2]))
        return fail(std::string("cannot write ") + argv[2]);
    return 0;
}
