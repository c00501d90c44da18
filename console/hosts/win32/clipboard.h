// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace console::win32 {

// What a paste of the clipboard's text types on Windows, whose keys' code page is the ANSI
// code page: the text read as every paste is (PasteReader: decoded from UTF-16 no further than
// one answer needs), then each character as its byte in `code_page`, "?" for one
// that the page has no byte of its own for (a best fit, such as "a" for an a with a ring,
// would type a letter the user never pasted). A character that needs two bytes of a
// multi-byte page is "?" too: the screen shows no such pair as one letter.
std::string pasted_bytes(std::u16string_view clipboard, UINT code_page);

// Each character as its byte in `code_page`, "?" where it has none.
std::string ansi_bytes(std::u32string_view characters, UINT code_page);

// How often a paste or a copy tries the clipboard, which another program may hold open for a
// moment, and how long it waits between tries on the window's timer: the window thread never
// waits for it, and gives up after a quarter of a second.
constexpr int clipboard_tries = 6;
constexpr UINT clipboard_retry_ms = 50;

// The clipboard's text (CF_UNICODETEXT), no further than most_paste_bytes; an empty text when
// it holds none; nothing when another program holds the clipboard open now.
std::optional<std::u16string> clipboard_text(HWND owner);

// Puts `text` on the clipboard as CF_UNICODETEXT; false when another program holds the
// clipboard open now (or the system had no memory for it).
bool put_clipboard_text(HWND owner, std::u16string_view text);

}  // namespace console::win32
