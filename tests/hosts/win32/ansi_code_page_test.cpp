// SPDX-License-Identifier: GPL-2.0-or-later
// What the bytes of the system's ANSI code pages stand for, and the glyphs they are drawn with.
#include "console/hosts/win32/ansi_code_page.h"

#include <gtest/gtest.h>

#include "console/model/glyphs.h"

namespace {

using console::Glyph;
using console::glyph_of;
using console::glyphs;
using console::ScreenGlyphs;
using console::win32::ansi_code_page;

TEST(AnsiCodePage, EachByteStandsForTheCharacterTheSystemGivesIt) {
    struct Row {
        const char* what;
        unsigned code_page;
        unsigned byte;
        char32_t expected;
    };
    const Row rows[] = {
        {"1252: e acute", 1252, 0xE9, U'\u00E9'},
        {"1252: the euro", 1252, 0x80, U'\u20AC'},
        {"1252: S caron", 1252, 0x8A, U'\u0160'},
        {"1252: A", 1252, 'A', U'A'},
        {"1250: S caron", 1250, 0x8A, U'\u0160'},
        {"1250: c caron", 1250, 0xE8, U'\u010D'},
        {"1250: a ogonek", 1250, 0xB9, U'\u0105'},
        {"1250: u diaeresis", 1250, 0xFC, U'\u00FC'},
        {"932: a lead byte stands for nothing alone", 932, 0x82, 0},
        {"932: nor does any byte from 128", 932, 0xB1, 0},
        {"932: A", 932, 'A', U'A'},
    };
    for (const Row& row : rows)
        EXPECT_EQ(static_cast<std::uint32_t>(row.expected),
                  static_cast<std::uint32_t>(ansi_code_page(row.code_page)[row.byte]))
            << row.what;
}

TEST(AnsiCodePage, ABytesGlyphIsItsCharactersOrElseItsCodePage437Glyph) {
    struct Row {
        const char* what;
        unsigned code_page;
        unsigned byte;
        const Glyph* expected;
    };
    const Row rows[] = {
        {"1252: e acute", 1252, 0xE9, glyph_of(U'\u00E9')},
        {"1252: the euro", 1252, 0x80, glyph_of(U'\u20AC')},
        {"1250: S caron", 1250, 0x8A, glyph_of(U'\u0160')},
        {"1250: c caron, which neither font has", 1250, 0xE8, &glyphs[0xE8]},
        {"932: a lead byte keeps its code page 437 glyph", 932, 0x82, &glyphs[0x82]},
        {"932: Esc keeps its arrow", 932, 27, &glyphs[27]},
    };
    for (const Row& row : rows) {
        ASSERT_NE(nullptr, row.expected) << row.what;
        EXPECT_EQ(*row.expected, ScreenGlyphs(ansi_code_page(row.code_page))[row.byte]) << row.what;
    }
}

}  // namespace
