// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/wayland/surface_layout.h"

#include <algorithm>
#include <cmath>

namespace console::wayland {

namespace {

constexpr int fraction = 120;  // The fractional scale's unit.

// A surface's size in buffer pixels at a fractional scale, rounded half away from zero as
// the compositor rounds it.
int physical(int units, int scale_120) {
    return (units * scale_120 + fraction / 2) / fraction;
}

// The fewest units whose physical size holds `pixels`.
int units_holding(int pixels, int scale_120) {
    return (pixels * fraction + scale_120 - 1) / scale_120;
}

}  // namespace

int picture_factor(Scale scale) {
    if (scale.fractional > 0) return whole_factor(scale.fractional, fraction);
    return std::max(1, scale.output);
}

SurfaceLayout fitted_layout(Scale scale, int width, int height, int factor, int bar_height) {
    SurfaceLayout layout;
    layout.factor = factor;
    layout.bar = bar_height * factor;
    const int wide = width * factor, high = height * factor + layout.bar;
    if (scale.fractional > 0) {
        layout.viewport = true;
        layout.surface_width = units_holding(wide, scale.fractional);
        layout.surface_height = units_holding(high, scale.fractional);
        layout.buffer_width = physical(layout.surface_width, scale.fractional);
        layout.buffer_height = physical(layout.surface_height, scale.fractional);
    } else {
        // The surface's units hold whole blocks of the buffer's pixels only at the outputs'
        // own scale; a picture factor below it leaves a margin.
        const int units = std::max(1, scale.output);
        layout.buffer_scale = units;
        layout.surface_width = (wide + units - 1) / units;
        layout.surface_height = (high + units - 1) / units;
        layout.buffer_width = layout.surface_width * units;
        layout.buffer_height = layout.surface_height * units;
    }
    // Below a bar the picture stands right under it and at its left end, so that no line of
    // black comes between them; what a fractional scale leaves over is below and right of it.
    const Placement at = centred(layout.buffer_width, layout.buffer_height, factor, width, height);
    layout.left = layout.bar > 0 ? 0 : at.left;
    layout.top = layout.bar > 0 ? layout.bar : at.top;
    return layout;
}

SurfaceLayout filled_layout(Scale scale, int width, int height, int surface_width,
                            int surface_height) {
    SurfaceLayout layout;
    layout.surface_width = surface_width;
    layout.surface_height = surface_height;
    if (scale.fractional > 0) {
        layout.viewport = true;
        layout.buffer_width = physical(surface_width, scale.fractional);
        layout.buffer_height = physical(surface_height, scale.fractional);
    } else {
        layout.buffer_scale = std::max(1, scale.output);
        layout.buffer_width = surface_width * layout.buffer_scale;
        layout.buffer_height = surface_height * layout.buffer_scale;
    }
    const Placement at = fitted(layout.buffer_width, layout.buffer_height, width, height);
    layout.factor = at.factor;
    // A buffer smaller than the picture shows the picture's top left corner.
    layout.left = std::max(0, at.left);
    layout.top = std::max(0, at.top);
    return layout;
}

std::optional<PicturePoint> buffer_pixel(const SurfaceLayout& layout, double surface_x,
                                         double surface_y) {
    // Buffer pixels per unit of the surface, which the viewport may make fractional.
    if (layout.surface_width <= 0 || layout.surface_height <= 0) return std::nullopt;
    const double across = static_cast<double>(layout.buffer_width) / layout.surface_width;
    const double down = static_cast<double>(layout.buffer_height) / layout.surface_height;
    return PicturePoint{static_cast<int>(std::floor(surface_x * across)),
                        static_cast<int>(std::floor(surface_y * down))};
}

std::optional<PicturePoint> bar_point(const SurfaceLayout& layout, double surface_x,
                                      double surface_y) {
    const std::optional<PicturePoint> at = buffer_pixel(layout, surface_x, surface_y);
    if (!at || at->y < 0 || at->y >= layout.bar) return std::nullopt;
    return PicturePoint{at->x - layout.left, at->y};
}

}  // namespace console::wayland
