// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// One square image of an icon file: `size` pixels a side, 0x00RRGGBB row after row, opaque.
struct IconImage {
    int size = 0;
    std::vector<std::uint32_t> pixels;
};

// The bytes of a Windows icon file (.ico) holding the images in the order given: those below
// 256 pixels as 32-bit bitmaps, which every version of Windows reads; 256 pixels as PNG, as
// Windows keeps its large icons. Empty when an image cannot be stored (above 256 pixels, or
// its compression failed).
std::string ico_bytes(const std::vector<IconImage>& images);

}  // namespace tools
