// SPDX-License-Identifier: GPL-2.0-or-later
// The text a copy of the screen gives: each cell as the character it stands for or shows.
#include "console/model/screen_text.h"

#include <gtest/gtest.h>

#include <string>

#include "console/model/code_page.h"

namespace {

using console::copied_text;
using console::selection_between;
using console::shown_character;
using console::TextScreen;
using console::utf8_of;
using console::windows_1252_page;

TEST(ShownCharacter, IsWhatTheByteStandsForOrElseWhatItsGlyphShows) {
    struct Row {
        const char* what;
        unsigned byte;
        char32_t expected;
    };
    const Row rows[] = {
        {"a letter", 'A', U'A'},
        {"a space", ' ', U' '},
        {"byte 0, a blank glyph", 0, U' '},
        {"1, a smiling face", 1, U'\u263A'},
        {"7, a bullet", 7, U'\u2022'},
        {"27, Esc's arrow", 27, U'\u2190'},
        {"127, a house", 127, U'\u2302'},
        {"e acute in Windows-1252", 0xE9, U'\u00E9'},
        {"the euro in Windows-1252", 0x80, U'\u20AC'},
        {"an ellipsis, which no glyph shows, is still an ellipsis", 0x85, U'\u2026'},
        {"an unassigned byte shows its glyph's u diaeresis", 0x81, U'\u00FC'},
        {"y diaeresis", 0xFF, U'\u00FF'},
    };
    for (const Row& row : rows)
        EXPECT_EQ(static_cast<std::uint32_t>(row.expected),
                  static_cast<std::uint32_t>(
                      shown_character(static_cast<std::uint8_t>(row.byte), windows_1252_page())))
            << row.what;
}

TEST(CopiedText, GivesTheRowsWithoutTheirTrailingSpacesJoinedByTheLineEnd) {
    // Given the closing lines, a path with a letter beyond ASCII and Esc typed into an answer
    TextScreen screen;
    screen.print("             Page processed, Thank you for using this program.", true);
    screen.print("                    Page will be found in /home/zo\xEB/Zo\xEB.html", true);
    screen.print("name\x1B", true);
    struct Row {
        const char* what;
        console::CellPoint press, release;
        std::u32string line_end;
        std::string expected;
    };
    const Row rows[] = {
        {"the location line, dragged across",
         {2, 1},
         {2, 80},
         U"\n",
         "                    Page will be found in /home/zoë/Zoë.html"},
        {"the path alone", {2, 43}, {2, 62}, U"\n", "/home/zoë/Zoë.html"},
        {"two rows on Linux",
         {1, 14},
         {2, 80},
         U"\n",
         "Page processed, Thank you for using this program.\n"
         "                    Page will be found in /home/zoë/Zoë.html"},
        {"two rows on Windows",
         {1, 14},
         {2, 80},
         U"\r\n",
         "Page processed, Thank you for using this program.\r\n"
         "                    Page will be found in /home/zoë/Zoë.html"},
        {"Esc as its arrow", {3, 1}, {3, 80}, U"\n", "name\u2190"},
        {"blank rows stay as empty lines", {4, 1}, {5, 80}, U"\n", "\n"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected,
                  utf8_of(copied_text(screen, selection_between(row.press, row.release),
                                      windows_1252_page(), row.line_end)))
            << row.what;
}

}  // namespace
