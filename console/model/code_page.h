// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// What each byte of the keys' code page stands for: Windows-1252 on Linux, the system's ANSI
// code page on Windows. Bytes below 128 stand for themselves; 0 marks a byte that stands for no
// character by itself (a lead or trail byte of a multi-byte code page).
using CodePage = std::array<char32_t, 256>;
const CodePage& windows_1252_page();

// The character that a byte's code page 437 glyph shows: a smiling face for 1, an arrow for
// 27, a house for 127, a block for 219. Byte 0 (a blank glyph) gives 0.
char32_t code_page_437(std::uint8_t byte);

// The system's code page on Linux: Windows-1252. Its five unassigned bytes stand for the C1
// controls of the same value, so every byte converts and converts back unchanged.
char32_t from_windows_1252(std::uint8_t byte);
// The byte of a character, or '?' (63) for a character that has none.
std::uint8_t to_windows_1252(char32_t character);

std::string utf8_from_windows_1252(std::string_view bytes);
// The UTF-8 bytes of one character, appended to `out`.
void append_utf8(std::string& out, char32_t character);
// Malformed UTF-8 gives '?' for each byte that does not start a character.
std::string windows_1252_from_utf8(std::string_view utf8);

// The UTF-8 sequence that starts at `at`: its lead byte and the continuation bytes after it, as
// many as the lead byte asks for and as far as they go (at least one byte). It is valid when
// whole, in its shortest form and a character (no surrogate, nothing beyond U+10FFFF). When the
// bytes end before it is whole, `missing` continuation bytes may still follow and belong to it,
// and `may_be_valid` says whether they could still make it a character.
struct Utf8Sequence {
    char32_t character = 0;
    std::size_t length = 1;
    bool valid = false;
    std::size_t missing = 0;
    bool may_be_valid = false;
};
Utf8Sequence utf8_sequence_at(std::string_view bytes, std::size_t at);

}  // namespace console
