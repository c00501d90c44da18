// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/geometry.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

namespace console {

int whole_factor(int scale, int unit) {
    return unit > 0 ? std::max(1, scale / unit) : 1;
}

int fitting_factor(int width, int height, int picture_w, int picture_h) {
    return std::max(1, std::min(width / picture_w, height / picture_h));
}

Placement centred(int width, int height, int factor, int picture_w, int picture_h) {
    return {factor, (width - picture_w * factor) / 2, (height - picture_h * factor) / 2};
}

Rect placed(Rect pixels, Placement at, int width, int height) {
    const int f = at.factor;
    const int x0 = std::max(0, at.left + pixels.x * f);
    const int y0 = std::max(0, at.top + pixels.y * f);
    const int x1 = std::min(width, at.left + pixels.right() * f);
    const int y1 = std::min(height, at.top + pixels.bottom() * f);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

std::optional<CellPoint> cell_at(Placement at, int x, int y) {
    if (x < at.left || y < at.top) return std::nullopt;
    const int column = (x - at.left) / at.factor / cell_width + 1;
    const int row = (y - at.top) / at.factor / cell_height + 1;
    if (column > screen_columns || row > screen_rows) return std::nullopt;
    return CellPoint{row, column};
}

namespace {

// Copies the pixels as `colour` gives each one's value in the window.
template <typename Source, typename Colour>
Rect copy_enlarged(const Source* from, int from_pitch, Rect pixels, Placement at, std::uint32_t* to,
                   int to_pitch, int width, int height, Colour colour) {
    const Rect target = placed(pixels, at, width, height);
    const int f = at.factor;
    const auto pitch = static_cast<std::ptrdiff_t>(to_pitch);
    for (int y = target.y; y < target.bottom(); ++y) {
        const Source* source = from + static_cast<std::ptrdiff_t>((y - at.top) / f) * from_pitch;
        std::uint32_t* out = to + static_cast<std::ptrdiff_t>(y) * pitch;
        if (f == 1) {
            if constexpr (std::is_same_v<Source, std::uint32_t>)
                std::copy(source + (target.x - at.left), source + (target.right() - at.left),
                          out + target.x);
            else
                std::transform(source + (target.x - at.left), source + (target.right() - at.left),
                               out + target.x, colour);
            continue;
        }
        // Rows after the first of a block repeat the row above.
        if ((y - at.top) % f != 0 && y > target.y) {
            std::copy(out - pitch + target.x, out - pitch + target.right(), out + target.x);
            continue;
        }
        for (int x = target.x; x < target.right(); ++x) out[x] = colour(source[(x - at.left) / f]);
    }
    return target;
}

}  // namespace

Rect enlarge(const std::uint32_t* from, int from_pitch, Rect pixels, Placement at,
             std::uint32_t* to, int to_pitch, int width, int height) {
    return copy_enlarged(from, from_pitch, pixels, at, to, to_pitch, width, height,
                         [](std::uint32_t pixel) { return pixel; });
}

Rect enlarge(const std::uint8_t* from, int from_pitch, Rect pixels, Placement at, std::uint32_t* to,
             int to_pitch, int width, int height) {
    return copy_enlarged(from, from_pitch, pixels, at, to, to_pitch, width, height,
                         [](std::uint8_t index) { return palette[index & 15u]; });
}

}  // namespace console
