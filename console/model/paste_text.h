// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// The most of a paste that is read: an answer holds 255 bytes, and an owner's data is read no
// further than 64 KiB, however much it offers.
inline constexpr std::size_t most_pasted_characters = 255;
inline constexpr std::size_t most_paste_bytes = 64 * 1024;

// The text as the window system delivers it: UTF-8 (UTF8_STRING, text/plain;charset=utf-8),
// Latin-1 (X11's STRING) or UTF-16 (the Windows clipboard). A sequence that does not decode
// (malformed or cut short UTF-8, a lone surrogate) is one "?".
std::u32string decode_utf8(std::string_view bytes);
std::u32string decode_latin1(std::string_view bytes);
std::u32string decode_utf16(std::u16string_view units);

// What a paste types into the answer being read, before each character becomes its byte in
// the code page: the text up to its first line end (CR or LF; a paste never presses Enter),
// a tab as the Tab key, every other control character (C0, DEL, C1) dropped, and at most
// most_pasted_characters of what is left. The line rules then take the bytes as typed keys.
std::u32string pasted_characters(std::u32string_view text);

// What a paste of `text` types on Linux, whose keys' code page is Windows-1252: each pasted
// character as its byte there, "?" for one that has none.
std::string pasted_windows_1252(std::u32string_view text);

}  // namespace console
