// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "console/model/text_screen.h"
#include "tests/e2e/x_session.h"

namespace e2e {

// Differences between a 640x400 picture and the picture of `screen` in the renderer, as text:
// for each row that differs, both rows decoded into characters and colours. Empty when they
// agree. The pixel row of the cursor bar in the screen's cursor cell is not compared, since
// the bar blinks.
std::string screen_differences(const Image& picture, const console::TextScreen& screen);

// Waits until the window shows `screen`; empty, or the differences of the last capture.
std::string await_screen(XSession& x, Window window, const console::TextScreen& screen,
                         Clock::duration limit = patience);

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

// The 640x400 picture inside a larger one, where it is shown `scale` times enlarged with its
// top left corner at (left, top); empty unless every enlarged pixel is a uniform block and
// everything around the picture is black.
Image picture_inside(const Image& image, int left, int top, int scale);

// A snapshot of the screen model as text, for messages.
std::string describe(const console::TextScreen& screen);

}  // namespace e2e
