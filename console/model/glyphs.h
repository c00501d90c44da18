// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace console {

// The 256 glyphs of the VGA 8x16 text font in code page 437 order, embedded at build time.
// Each glyph is 16 rows of 8 pixels, the leftmost pixel in the high bit.
extern const std::array<std::array<std::uint8_t, 16>, 256> glyphs;

}  // namespace console
