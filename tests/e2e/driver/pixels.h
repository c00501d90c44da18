// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "console/model/selection.h"
#include "console/model/text_screen.h"
#include "tests/e2e/driver/image.h"

namespace e2e {

// Pictures of the text screen as the tests compare them: a window's pixels against the
// renderer's picture of the screen a test expects, and cells read back through the glyphs.

// Differences between a 640x400 picture and the picture of `screen` in the renderer, as text:
// for each row that differs, both rows decoded into characters and colours. Empty when they
// agree. While the screen shows its cursor, the pixel row of the bar in the cursor's cell is
// not compared, since the bar blinks; while it does not, a bar there is a difference.
std::string screen_differences(const Image& picture, const console::TextScreen& screen);

// One cell read back from pixels through the glyph table: the byte of the first glyph that
// matches (printable ASCII preferred) and the colour of its lit pixels; '?' when none does.
struct SeenCell {
    std::uint8_t byte = ' ';
    std::uint32_t colour = 0;  // 0 for a cell with no lit pixel.
    bool bar = false;          // The cursor bar's pixel row is lit across the cell.
};
SeenCell read_cell(const Image& picture, int row, int column);
// Row `row` (1 to 25) as characters, '?' for a cell that no glyph explains.
std::string read_row(const Image& picture, int row);
// A pixel's colour as the tests' messages write it: RRGGBB in hexadecimal.
std::string hex_colour(std::uint32_t colour);

// The 640x400 picture inside a larger one, where it is shown `scale` times enlarged with its
// top left corner at (left, top); empty unless every enlarged pixel is a uniform block and
// everything around the picture is black.
Image picture_inside(const Image& image, int left, int top, int scale);

// The cells of rows 1..rows and columns 1..columns of `screen` as the renderer paints them at
// factor 1, with the cursor bar off: a window's expected picture.
Image picture_of(const console::TextScreen& screen, int columns, int rows);

// The `width` x `height` pixels that `image` shows `scale` times enlarged with their top left
// corner at (left, top); empty unless each enlarged pixel is a uniform block.
Image part_of(const Image& image, int left, int top, int width, int height, int scale = 1);

// Where `image` (a compositor's whole screen, say) shows `expected` enlarged `scale` times:
// the corner of the first place whose pixels `matches` accepts, judged at factor 1.
std::optional<Point> find_picture(const Image& image, const Image& expected, int scale,
                                  const std::function<bool(const Image& part)>& matches);

// The differences between `shown`, the pixels of a monitor of `width` x `height` that the
// full-screen view covers, and that view of `screen`: the picture enlarged by the largest whole
// factor that fits, centred, black around it. Empty when it shows that.
std::string full_screen_differences(const Image& shown, int width, int height,
                                    const console::TextScreen& screen);

// The middle of a cell of a picture of the text screen whose top left corner is at `place`,
// each of its pixels a block of `factor` squared: rows and columns from 1, and row 0 the row of
// cells right above the picture (the title bar that the program draws above its pictures
// where the compositor draws no frame).
Point cell_centre(Point place, console::CellPoint cell, int factor);

// A snapshot of the screen model as text, for messages.
std::string describe(const console::TextScreen& screen);

}  // namespace e2e
