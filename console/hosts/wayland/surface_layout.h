// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>

#include "console/model/geometry.h"

namespace console::wayland {

// The density of the outputs a surface is on, as the compositor tells it.
struct Scale {
    int output = 1;      // The outputs' whole scale: buffer pixels per unit of the surface.
    int fractional = 0;  // The preferred scale in 120ths where the compositor offers one; else 0.
    friend bool operator==(const Scale&, const Scale&) = default;
};

// The picture's whole factor at that density: the largest whole number not above the scale,
// so that every pixel of the picture is a block of whole physical pixels (1 at 150 %).
int picture_factor(Scale scale);

// How a surface shows a picture of `width` x `height` pixels (at factor 1) in whole physical
// pixels: the surface's size in the compositor's units, its buffer, and where in the buffer the
// picture lies, enlarged `factor` times, black around it. With a fractional scale the buffer
// keeps the scale 1 and a viewport gives the surface its size; the buffer then has exactly the
// physical size the compositor shows the surface at, so nothing is resampled. A window that
// draws its own title bar has it at the top of the same buffer, across the buffer's whole width,
// at the picture's factor, and the picture below it: the window's geometry is the whole surface,
// bar and picture, and nothing else.
struct SurfaceLayout {
    int surface_width = 0;
    int surface_height = 0;
    int buffer_width = 0;
    int buffer_height = 0;
    int buffer_scale = 1;
    bool viewport = false;
    int factor = 1;
    int left = 0;
    int top = 0;
    int bar = 0;  // The title bar's height in buffer pixels, 0 without one.
    friend bool operator==(const SurfaceLayout&, const SurfaceLayout&) = default;
};

// A window of the picture's own size at `factor`, below a title bar `bar_height` pixels high at
// factor 1 (0: none): no more than the bar and the picture, a pixel of black margin at most
// below and right of the picture where a fractional scale cannot give its size exactly.
SurfaceLayout fitted_layout(Scale scale, int width, int height, int factor, int bar_height = 0);
// A surface of a size the compositor chose (full screen): the picture centred at the largest
// whole factor that fits, black around it.
SurfaceLayout filled_layout(Scale scale, int width, int height, int surface_width,
                            int surface_height);

struct PicturePoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PicturePoint&, const PicturePoint&) = default;
};
// The buffer's pixel under a point of the surface: the units a viewport may make fractional,
// taken down to the pixel they fall in.
std::optional<PicturePoint> buffer_pixel(const SurfaceLayout& layout, double surface_x,
                                         double surface_y);
// The title bar's pixel (at the layout's factor, counted from the bar's left end, which stands
// above the picture's) under a point of the surface; none below the bar or without one.
std::optional<PicturePoint> bar_point(const SurfaceLayout& layout, double surface_x,
                                      double surface_y);

// Where the picture stands in the layout's buffer.
inline Placement placement(const SurfaceLayout& layout) {
    return {layout.factor, layout.left, layout.top};
}

}  // namespace console::wayland
