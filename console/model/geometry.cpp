// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/geometry.h"

#include <algorithm>
#include <cstddef>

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

Rect enlarge(const std::uint32_t* from, int from_pitch, Rect pixels, Placement at,
             std::uint32_t* to, int to_pitch, int width, int height) {
    const Rect target = placed(pixels, at, width, height);
    const int f = at.factor;
    const auto pitch = static_cast<std::ptrdiff_t>(to_pitch);
    for (int y = target.y; y < target.bottom(); ++y) {
        const std::uint32_t* source =
            from + static_cast<std::ptrdiff_t>((y - at.top) / f) * from_pitch;
        std::uint32_t* out = to + static_cast<std::ptrdiff_t>(y) * pitch;
        if (f == 1) {
            std::copy(source + (target.x - at.left), source + (target.right() - at.left),
                      out + target.x);
            continue;
        }
        // Rows after the first of a block repeat the row above.
        if ((y - at.top) % f != 0 && y > target.y) {
            std::copy(out - pitch + target.x, out - pitch + target.right(), out + target.x);
            continue;
        }
        for (int x = target.x; x < target.right(); ++x) out[x] = source[(x - at.left) / f];
    }
    return target;
}

}  // namespace console
