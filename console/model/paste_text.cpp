// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/paste_text.h"

#include <cstdint>

#include "console/model/code_page.h"

namespace console {

std::u32string decode_utf8(std::string_view bytes) {
    std::u32string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // A sequence that does not decode is one "?", however many bytes it reaches over.
        const Utf8Sequence sequence = utf8_sequence_at(bytes, i);
        out += sequence.valid ? sequence.character : U'?';
        i += sequence.length;
    }
    return out;
}

std::u32string decode_latin1(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (const char b : bytes) out += static_cast<std::uint8_t>(b);
    return out;
}

std::u32string decode_utf16(std::u16string_view units) {
    std::u32string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            out += 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                   (static_cast<char32_t>(units[++i]) - 0xDC00);
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            out += U'?';
        } else {
            out += unit;
        }
    }
    return out;
}

std::u32string pasted_characters(std::u32string_view text) {
    std::u32string out;
    for (const char32_t c : text) {
        if (c == U'\r' || c == U'\n') break;
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
        if (control && c != U'\t') continue;
        out += c;
        if (out.size() == most_pasted_characters) break;
    }
    return out;
}

std::string pasted_windows_1252(std::u32string_view text) {
    std::string bytes;
    for (const char32_t c : pasted_characters(text)) bytes += static_cast<char>(to_windows_1252(c));
    return bytes;
}

}  // namespace console
