// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/x11/image_strips.h"

#include <algorithm>

namespace console::x11 {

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
