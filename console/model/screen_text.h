// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/model/code_page.h"
#include "console/model/selection.h"
#include "console/model/text_screen.h"

namespace console {

// The character a cell shows, as a copy of the screen gives it: a byte that stands for a
// character in the keys' code page gives that character, so that a copied path is the page's
// real one; a byte that stands for a control character or for none gives the character its
// glyph shows (a smiling face for 1, an arrow for 27); bytes 0 and 32 are spaces.
char32_t shown_character(std::uint8_t byte, const CodePage& page);

// The text of the selected cells, row by row, each row without its trailing spaces, the rows
// joined by `line_end` (LF on Linux, CR LF on Windows). No control character is in it but the
// line ends.
std::u32string copied_text(const TextScreen& screen, const Selection& selection,
                           const CodePage& page, std::u32string_view line_end);

// The UTF-8 and UTF-16 forms of a text, as the window systems take them.
std::string utf8_of(std::u32string_view text);
std::u16string utf16_of(std::u32string_view text);

}  // namespace console
