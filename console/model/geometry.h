// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "console/model/picture.h"
#include "console/model/selection.h"

// Where the picture's pixels go in a window's pixels: the one rectangle, the cells' pixels,
// the whole factors of a density and of a fit, the centring and the enlarging that every host
// shares. Plain numbers, so that each case is a row of a table test.
namespace console {

// A rectangle of pixels: of the picture, of a window, of a monitor.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int right() const { return x + width; }  // The first column past it.
    int bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The picture's pixels that show the cells of `area`, at factor 1.
constexpr Rect cell_pixels(CellArea area) {
    return {(area.first_column - 1) * cell_width, (area.first_row - 1) * cell_height,
            (area.last_column - area.first_column + 1) * cell_width,
            (area.last_row - area.first_row + 1) * cell_height};
}

// The largest whole number not above the scale `scale` / `unit` (dots per inch over 96, a
// fractional scale in 120ths), at least 1: 150 % is 1, 250 % is 2. The picture is drawn only at
// whole factors, so that it is never resampled.
int whole_factor(int scale, int unit);

// The largest whole factor at which a picture of `picture_w` x `picture_h` fits into
// `width` x `height`, at least 1.
int fitting_factor(int width, int height, int picture_w = picture_width,
                   int picture_h = picture_height);

// Where a picture stands in a window: enlarged `factor` times, each of its pixels a block of
// factor x factor, its top left pixel at (left, top) of the window.
struct Placement {
    int factor = 1;
    int left = 0;
    int top = 0;
    friend bool operator==(const Placement&, const Placement&) = default;
};

// The picture centred in a window of `width` x `height` at `factor`. A window smaller than
// the picture shows its middle (the offsets are then negative).
Placement centred(int width, int height, int factor, int picture_w = picture_width,
                  int picture_h = picture_height);

// Centred at the largest whole factor that fits: the full-screen view, black around it.
inline Placement fitted(int width, int height, int picture_w = picture_width,
                        int picture_h = picture_height) {
    return centred(width, height, fitting_factor(width, height, picture_w, picture_h), picture_w,
                   picture_h);
}

// The window's pixels that show `pixels` of the picture, clipped to a window of
// `width` x `height`.
Rect placed(Rect pixels, Placement at, int width, int height);

// The cell under a window's pixel (x, y) where the picture stands at `at`; none outside the
// picture (the black around it in full screen).
std::optional<CellPoint> cell_at(Placement at, int x, int y);

// Copies `pixels` of a picture at factor 1 (`from`, `from_pitch` pixels a row) into a window's
// pixels (`to`, `to_pitch` pixels a row, `width` x `height`), each pixel a block of the
// placement's factor, clipped to the window. Returns the window's pixels it wrote.
Rect enlarge(const std::uint32_t* from, int from_pitch, Rect pixels, Placement at,
             std::uint32_t* to, int to_pitch, int width, int height);
// The same from a picture of the palette's colour numbers (paint_cell_colours), each turned
// into its colour.
Rect enlarge(const std::uint8_t* from, int from_pitch, Rect pixels, Placement at, std::uint32_t* to,
             int to_pitch, int width, int height);

}  // namespace console
