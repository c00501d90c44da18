// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/sdl/paint_layout.h"

#include <algorithm>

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

}  // namespace console::sdl
