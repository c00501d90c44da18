// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/model/picture.h"

namespace console::x11 {

// A rectangle of a window's pixels.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Where a picture of `picture_w` x `picture_h` pixels goes in a window of `width` x `height`:
// enlarged by the largest whole factor that fits (at least 1), centred. A window smaller than
// the picture (a window manager's doing, until the window is put back) shows its middle.
struct PictureLayout {
    int scale = 1;
    int left = 0;
    int top = 0;
    friend bool operator==(const PictureLayout&, const PictureLayout&) = default;
};
PictureLayout picture_layout(int width, int height, int picture_w = picture_width,
                             int picture_h = picture_height);

// The window's pixels that show the cells of `area` (8x16 pixels each at factor 1), clipped to
// the window.
Rect cells_on_window(CellArea area, PictureLayout layout, int width, int height);

// Copies the cells of `area` from a picture at factor 1 (`from`, `from_pitch` pixels a row) into
// the window's pixels (`to`, `to_pitch` pixels a row, `width` x `height`), each pixel enlarged
// to a block of layout.scale x layout.scale, clipped to the window.
void enlarge_cells(const std::uint32_t* from, int from_pitch, CellArea area, PictureLayout layout,
                   std::uint32_t* to, int to_pitch, int width, int height);

// The pieces in which `rect` of a 32-bit image fits requests of at most `max_request_bytes`
// (the X server's maximum request length) with a header of `header_bytes`: bands of whole rows
// where a row fits, each row cut across where even one does not. Empty for an empty rect.
std::vector<Rect> put_image_strips(Rect rect, std::size_t max_request_bytes,
                                   std::size_t header_bytes = 24);

}  // namespace console::x11
