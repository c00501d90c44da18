// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/x11/picture_layout.h"

#include <algorithm>

namespace console::x11 {

PictureLayout picture_layout(int width, int height, int picture_w, int picture_h) {
    PictureLayout layout;
    layout.scale = std::max(1, std::min(width / picture_w, height / picture_h));
    layout.left = (width - picture_w * layout.scale) / 2;
    layout.top = (height - picture_h * layout.scale) / 2;
    return layout;
}

Rect cells_on_window(CellArea area, PictureLayout layout, int width, int height) {
    const int s = layout.scale;
    const int x0 = std::max(0, layout.left + (area.first_column - 1) * 8 * s);
    const int y0 = std::max(0, layout.top + (area.first_row - 1) * 16 * s);
    const int x1 = std::min(width, layout.left + area.last_column * 8 * s);
    const int y1 = std::min(height, layout.top + area.last_row * 16 * s);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void enlarge_cells(const std::uint32_t* from, int from_pitch, CellArea area, PictureLayout layout,
                   std::uint32_t* to, int to_pitch, int width, int height) {
    const Rect target = cells_on_window(area, layout, width, height);
    const int s = layout.scale;
    for (int y = target.y; y < target.y + target.height; ++y) {
        const std::uint32_t* source =
            from + static_cast<std::ptrdiff_t>((y - layout.top) / s) * from_pitch;
        std::uint32_t* out = to + static_cast<std::ptrdiff_t>(y) * to_pitch;
        for (int x = target.x; x < target.x + target.width; ++x)
            out[x] = source[(x - layout.left) / s];
    }
}

std::vector<Rect> put_image_strips(Rect rect, std::size_t max_request_bytes,
                                   std::size_t header_bytes) {
    std::vector<Rect> strips;
    if (rect.empty() || max_request_bytes <= header_bytes + 4) return strips;
    const std::size_t room = (max_request_bytes - header_bytes) / 4;  // Pixels a request.
    const auto row = static_cast<std::size_t>(rect.width);
    if (row <= room) {
        const int rows = static_cast<int>(room / row);
        for (int y = rect.y; y < rect.y + rect.height; y += rows)
            strips.push_back({rect.x, y, rect.width, std::min(rows, rect.y + rect.height - y)});
        return strips;
    }
    const int columns = static_cast<int>(room);
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; x += columns)
            strips.push_back({x, y, std::min(columns, rect.x + rect.width - x), 1});
    return strips;
}

}  // namespace console::x11
