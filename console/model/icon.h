// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace console {

// The program's icon, drawn with its own text screen: the question prompt "?" in the questions'
// light green, followed by the line input's cursor bar, two cells of 8x16 pixels on black.
// `size` pixels square (at least 16), 0x00RRGGBB row after row: the two cells enlarged by the
// largest whole factor that fits, as the window enlarges its picture, centred on black.
std::vector<std::uint32_t> icon_pixels(int size);

}  // namespace console
