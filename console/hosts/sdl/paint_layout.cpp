// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/sdl/paint_layout.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/model/picture.h"

namespace console::sdl {

PaintLayout paint_layout(int width, int height, bool picture_format) {
    PaintLayout layout;
    layout.scale = std::max(1, std::min(width / picture_width, height / picture_height));
    layout.left = (width - picture_width * layout.scale) / 2;
    layout.top = (height - picture_height * layout.scale) / 2;
    // A surface a pixel short of the picture (a window manager's border arithmetic, a tiling
    // cell) would take rows and columns past its end.
    const bool room = width >= picture_width && height >= picture_height;
    layout.direct =
        picture_format && room && layout.scale == 1 && layout.left == 0 && layout.top == 0;
    return layout;
}

int density_factor(const char* resources) {
    if (!resources) return 1;
    constexpr std::string_view name = "Xft.dpi:";
    std::string_view rest = resources;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (line.substr(0, name.size()) != name) continue;
        line.remove_prefix(name.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        const std::string value(line);
        char* after = nullptr;
        const double dpi = std::strtod(value.c_str(), &after);
        if (after == value.c_str() || !(dpi >= 96)) return 1;
        return std::clamp(static_cast<int>(dpi / 96), 1, 8);
    }
    return 1;
}

}  // namespace console::sdl
