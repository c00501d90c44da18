// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace console::sdl {

// Where the 640x400 picture goes on a window surface of `width` x `height` pixels: enlarged by
// the largest whole factor that fits (at least 1), centred. `direct` when the picture can be
// painted straight into the surface's own pixels: same pixel format, same scale, no margin,
// and room for every pixel of it.
struct PaintLayout {
    bool direct = false;
    int scale = 1;
    int left = 0;
    int top = 0;
    friend bool operator==(const PaintLayout&, const PaintLayout&) = default;
};
PaintLayout paint_layout(int width, int height, bool picture_format);

}  // namespace console::sdl
