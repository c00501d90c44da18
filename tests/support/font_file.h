// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The fonts the build embedded, read back by the tests on their own, so that a test compares
// what is drawn with the font itself and not with what the code under test chose from it.
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

// A glyph: 16 rows of 8 pixels, the leftmost pixel in the high bit.
using FontGlyph = std::array<std::uint8_t, 16>;

// A PSF1 font of 8x16 glyphs: its glyphs, and which glyph each character of its Unicode table
// names (the first glyph that names it).
struct FontFile {
    std::vector<FontGlyph> glyphs;
    std::map<char32_t, std::size_t> characters;

    const FontGlyph* find(char32_t c) const {
        const auto found = characters.find(c);
        return found == characters.end() ? nullptr : &glyphs[found->second];
    }
};

inline FontFile read_font_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.size() < 4 || bytes[0] != 0x36 || bytes[1] != 0x04 || bytes[3] != 16)
        throw std::runtime_error(path.string() + " is no PSF1 font of 8x16 glyphs");
    FontFile font;
    const std::size_t count = (bytes[2] & 1) ? 512 : 256;
    std::size_t at = 4;
    for (std::size_t n = 0; n < count && at + 16 <= bytes.size(); ++n, at += 16) {
        FontGlyph glyph{};
        for (std::size_t y = 0; y < 16; ++y) glyph[y] = bytes[at + y];
        font.glyphs.push_back(glyph);
    }
    // For each glyph: its characters, then 0xFFFE and sequences of combining characters,
    // then 0xFFFF.
    std::size_t glyph = 0;
    bool sequences = false;
    for (; at + 2 <= bytes.size() && glyph < count; at += 2) {
        const char32_t value = bytes[at] | (bytes[at + 1] << 8);
        if (value == 0xFFFF) {
            ++glyph;
            sequences = false;
        } else if (value == 0xFFFE) {
            sequences = true;
        } else if (!sequences) {
            font.characters.emplace(value, glyph);
        }
    }
    return font;
}

// The glyph a character is drawn with when the program's fonts have it: the VGA font's, else
// the second font's; null when neither has it.
inline const FontGlyph* font_glyph(const FontFile& vga, const FontFile& second, char32_t c) {
    if (const FontGlyph* own = vga.find(c)) return own;
    return second.find(c);
}

}  // namespace testing_support
