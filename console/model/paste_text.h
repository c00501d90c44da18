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

// How a window system's text is carried: UTF-8, Latin-1, or UTF-16 in little-endian units.
enum class PasteEncoding { utf8, latin1, utf16 };

// A paste read as its owner sends it: in pieces of any size (X11's INCR, a Wayland pipe's
// reads, the Windows clipboard's memory), joined and decoded as they come, a sequence split
// between two pieces joined again, and read no further than one answer needs: up to its first
// line end, or most_pasted_characters typed, or most_paste_bytes read. Whatever the pieces,
// what it types is what the whole text in one piece types (pasted_characters of its decoding).
class PasteReader {
public:
    explicit PasteReader(PasteEncoding encoding) : encoding_(encoding) {}

    // Takes the next piece, as far as room() reaches; true once enough is read.
    bool take(std::string_view piece);
    // Once enough is read, more changes nothing: the host stops asking for pieces.
    bool enough() const { return ended_ || read_ == most_paste_bytes; }
    // How many more bytes the reader takes; 0 once enough is read.
    std::size_t room() const { return enough() ? 0 : most_paste_bytes - read_; }
    // The bytes taken so far.
    std::size_t read() const { return read_; }
    // What the paste types of the text read so far, its end taken as the text's end: a
    // sequence that the end cut short is one "?", a lone byte of a UTF-16 unit nothing.
    std::u32string characters() const;

private:
    void decoded(char32_t c);
    void decode(bool at_end);

    PasteEncoding encoding_;
    std::size_t read_ = 0;
    std::string pending_;  // Bytes whose character is not yet whole.
    // Continuation bytes that may still come of a sequence already typed as "?".
    std::size_t skipped_ = 0;
    std::u32string characters_;
    bool ended_ = false;  // A line end came, or an answer's worth of characters.
};

// What a paste of `text` types on Linux, whose keys' code page is Windows-1252: each pasted
// character as its byte there, "?" for one that has none.
std::string pasted_windows_1252(std::u32string_view text);

}  // namespace console
