// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "console/model/code_page.h"

namespace console {

// A glyph: 16 rows of 8 pixels, the leftmost pixel in the high bit.
using Glyph = std::array<std::uint8_t, 16>;

// The 256 glyphs of the VGA 8x16 text font in code page 437 order, embedded at build time.
extern const std::array<Glyph, 256> glyphs;

// The glyphs of the characters beyond ASCII that the fonts name in their Unicode tables: the
// VGA font's own, and for the letters it lacks those of a second font of the same design.
// Sorted by character, each character once.
struct CharacterGlyph {
    char32_t character;
    Glyph glyph;
};
extern const std::span<const CharacterGlyph> character_glyphs;

// The glyph of a character beyond ASCII; none when no font has one.
const Glyph* glyph_of(char32_t character);

// The glyphs the screen draws its bytes with, for the keys' code page: a byte below 128 with
// its code page 437 glyph, control bytes included (Esc shows an arrow); a byte from 128 with
// the glyph of the character it stands for, so that a typed letter shows as that letter, or
// with its code page 437 glyph where no font has that character. The bytes themselves stay
// as they were typed.
class ScreenGlyphs {
public:
    explicit ScreenGlyphs(const CodePage& page);
    const Glyph& operator[](std::uint8_t byte) const { return table_[byte]; }
    // The table for Windows-1252, made once.
    static const ScreenGlyphs& windows_1252();

private:
    std::array<Glyph, 256> table_;
};

}  // namespace console
