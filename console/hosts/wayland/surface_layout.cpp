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
    if (scale.fractional > 0) return std::max(1, scale.fractional / fraction);
    return std::max(1, scale.output);
}

SurfaceLayout fitted_layout(Scale scale, int width, int height, int factor) {
    SurfaceLayout layout;
    layout.factor = factor;
    const int wide = width * factor, high = height * factor;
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
    layout.left = (layout.buffer_width - wide) / 2;
    layout.top = (layout.buffer_height - high) / 2;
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
    layout.factor =
        std::max(1, std::min(layout.buffer_width / width, layout.buffer_height / height));
    layout.left = std::max(0, (layout.buffer_width - width * layout.factor) / 2);
    layout.top = std::max(0, (layout.buffer_height - height * layout.factor) / 2);
    return layout;
}

std::optional<PicturePoint> picture_point(const SurfaceLayout& layout, int width, int height,
                                          double surface_x, double surface_y) {
    if (layout.surface_width <= 0 || layout.surface_height <= 0) return std::nullopt;
    // Buffer pixels per unit of the surface, which the viewport may make fractional.
    const double across = static_cast<double>(layout.buffer_width) / layout.surface_width;
    const double down = static_cast<double>(layout.buffer_height) / layout.surface_height;
    const double x = std::floor((surface_x * across - layout.left) / layout.factor);
    const double y = std::floor((surface_y * down - layout.top) / layout.factor);
    if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    return PicturePoint{static_cast<int>(x), static_cast<int>(y)};
}

PixelArea enlarge(const std::uint32_t* picture, int pitch, PixelArea area,
                  const SurfaceLayout& layout, std::uint32_t* buffer) {
    const int f = layout.factor;
    const int x0 = std::max(0, layout.left + area.x * f);
    const int y0 = std::max(0, layout.top + area.y * f);
    const int x1 = std::min(layout.buffer_width, layout.left + (area.x + area.width) * f);
    const int y1 = std::min(layout.buffer_height, layout.top + (area.y + area.height) * f);
    if (x0 >= x1 || y0 >= y1) return {};
    const auto stride = static_cast<std::size_t>(layout.buffer_width);
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* from = picture + static_cast<std::size_t>((y - layout.top) / f) *
                                                  static_cast<std::size_t>(pitch);
        std::uint32_t* to = buffer + static_cast<std::size_t>(y) * stride;
        if (f == 1) {
            std::copy(from + (x0 - layout.left), from + (x1 - layout.left), to + x0);
            continue;
        }
        // Rows after the first of a block repeat the row above.
        if ((y - layout.top) % f != 0 && y > y0) {
            std::copy(to - stride + x0, to - stride + x1, to + x0);
            continue;
        }
        for (int x = x0; x < x1; ++x) to[x] = from[(x - layout.left) / f];
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace console::wayland
