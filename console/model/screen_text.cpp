// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/screen_text.h"

namespace console {

namespace {

bool control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

}  // namespace

char32_t shown_character(std::uint8_t byte, const CodePage& page) {
    if (byte == 0 || byte == ' ') return U' ';
    const char32_t stands_for = page[byte];
    if (stands_for == 0 || control(stands_for)) return code_page_437(byte);
    return stands_for;
}

std::u32string copied_text(const TextScreen& screen, const Selection& selection,
                           const CodePage& page, std::u32string_view line_end) {
    std::u32string text;
    for (int row = selection.first.row; row <= selection.last.row; ++row) {
        if (row > selection.first.row) text += line_end;
        const int from = row == selection.first.row ? selection.first.column : 1;
        const int to = row == selection.last.row ? selection.last.column : screen_columns;
        std::u32string line;
        for (int column = from; column <= to; ++column)
            line += shown_character(screen.at(row, column).byte, page);
        line.erase(line.find_last_not_of(U' ') + 1);
        text += line;
    }
    return text;
}

std::string utf8_of(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) append_utf8(out, c);
    return out;
}

std::u16string utf16_of(std::u32string_view text) {
    std::u16string out;
    for (const char32_t c : text) {
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

}  // namespace console
