// SPDX-License-Identifier: GPL-2.0-or-later
// The glyph each byte is drawn with, checked against the fonts themselves: the test reads the
// fonts' Unicode tables and the C library's Windows-1252 table on its own, and asks the model
// only for what it draws.
#include <iconv.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/model/code_page.h"
#include "console/model/glyphs.h"
#include "console/model/picture.h"
#include "support/font_file.h"

namespace {

using console::Glyph;

using testing_support::FontFile;
using testing_support::read_font_file;

// What the byte stands for in Windows-1252, as the C library converts it; none for the five
// bytes the code page leaves unassigned.
std::optional<char32_t> windows_1252(std::uint8_t byte) {
    iconv_t convert = iconv_open("UTF-32LE", "WINDOWS-1252");
    if (convert == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "the C library cannot convert from Windows-1252";
        return std::nullopt;
    }
    char in = static_cast<char>(byte);
    char out[4] = {};
    char* in_at = &in;
    char* out_at = out;
    std::size_t in_left = 1, out_left = sizeof out;
    const std::size_t done = iconv(convert, &in_at, &in_left, &out_at, &out_left);
    iconv_close(convert);
    if (done == static_cast<std::size_t>(-1) || out_left != 0) return std::nullopt;
    const auto u = [&](int n) { return static_cast<char32_t>(static_cast<std::uint8_t>(out[n])); };
    const char32_t c = u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
    // Some tables give the C1 control of the same value for an unassigned byte.
    if (c >= 0x80 && c < 0xA0) return std::nullopt;
    return c;
}

std::string hex(unsigned value) {
    static const char digits[] = "0123456789ABCDEF";
    return std::string{digits[(value >> 4) & 15], digits[value & 15]};
}

TEST(ScreenGlyphs, EachByteFrom128ShowsTheFontsGlyphOfItsWindows1252Character) {
    // Given the two fonts the build embedded, read here on their own
    const FontFile vga = read_font_file(GLYPH_FONT_FILE);
    const FontFile second = read_font_file(GLYPH_FONT_EXTRA_FILE);
    ASSERT_GE(vga.glyphs.size(), 256u);
    const console::ScreenGlyphs& shown = console::ScreenGlyphs::windows_1252();

    std::string without_glyph;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        // Then a byte below 128 keeps its code page 437 glyph; a byte from 128 shows its
        // character as the VGA font draws it, else as the second font does, else its code
        // page 437 glyph
        const Glyph* expected = &vga.glyphs[byte];
        std::string source = "code page 437";
        if (byte >= 128) {
            if (const std::optional<char32_t> c = windows_1252(byte)) {
                if (const Glyph* own = vga.find(*c)) {
                    expected = own;
                    source = "the VGA font";
                } else if (const Glyph* other = second.find(*c)) {
                    expected = other;
                    source = "the second font";
                } else {
                    without_glyph += " " + hex(byte);
                }
            } else {
                without_glyph += " " + hex(byte);
            }
        }
        EXPECT_EQ(*expected, shown[byte]) << "byte " << b << ", expected from " << source;
    }
    // The punctuation that neither font has (and the unassigned bytes) keep their old glyphs.
    EXPECT_EQ(" 81 82 84 85 86 87 88 89 8B 8D 8F 90 91 92 93 94 96 97 98 99 9B 9D", without_glyph);
}

TEST(CodePage437, NamesTheCharacterEachGlyphOfTheVgaFontShows) {
    // The VGA font's own table says which character each of its glyphs shows.
    const FontFile vga = read_font_file(GLYPH_FONT_FILE);
    for (int b = 1; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        const auto found = vga.characters.find(console::code_page_437(byte));
        ASSERT_NE(vga.characters.end(), found) << "byte " << b;
        EXPECT_EQ(static_cast<std::size_t>(b), found->second) << "byte " << b;
    }
}

TEST(ScreenGlyphs, TheRendererDrawsATypedLetterWithItsOwnGlyph) {
    struct Row {
        const char* what;
        std::uint8_t byte;
        char32_t character;
    };
    const Row rows[] = {
        {"e acute", 233, U'\u00E9'},     {"e diaeresis", 235, U'\u00EB'},
        {"u diaeresis", 252, U'\u00FC'}, {"the euro", 128, U'\u20AC'},
        {"S caron", 138, U'\u0160'},     {"sharp s", 223, U'\u00DF'},
    };
    const FontFile vga = read_font_file(GLYPH_FONT_FILE);
    const FontFile second = read_font_file(GLYPH_FONT_EXTRA_FILE);
    for (const Row& row : rows) {
        // Given the byte on the screen in white
        console::TextScreen screen;
        screen.set_colour(15);
        const char c = static_cast<char>(row.byte);
        screen.print(std::string_view(&c, 1), false);

        // When the screen is drawn
        const console::Picture picture = console::render(screen, {});

        // Then its cell holds the glyph of the character itself, from the fonts
        const Glyph* glyph = vga.find(row.character);
        if (!glyph) glyph = second.find(row.character);
        ASSERT_NE(nullptr, glyph) << row.what;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool lit = ((*glyph)[static_cast<std::size_t>(y)] & (0x80u >> x)) != 0;
                ASSERT_EQ(lit ? console::palette[15] : 0u, picture.at(x, y))
                    << row.what << " at " << x << "," << y;
            }
    }
}

}  // namespace
