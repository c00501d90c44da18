// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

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

}  // namespace console
