// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/code_page.h"

#include <array>

namespace console {

namespace {

// Bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr std::array<char32_t, 32> high_controls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char32_t from_windows_1252(std::uint8_t byte) {
    return (byte >= 0x80 && byte < 0xA0) ? high_controls[byte - 0x80] : char32_t{byte};
}

const CodePage& windows_1252_page() {
    static const CodePage page = [] {
        CodePage made{};
        for (int byte = 0; byte < 256; ++byte)
            made[static_cast<std::size_t>(byte)] =
                from_windows_1252(static_cast<std::uint8_t>(byte));
        return made;
    }();
    return page;
}

std::uint8_t to_windows_1252(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<std::uint8_t>(character);
    for (std::size_t i = 0; i < high_controls.size(); ++i)
        if (high_controls[i] == character) return static_cast<std::uint8_t>(0x80 + i);
    return '?';
}

void append_utf8(std::string& out, char32_t character) {
    const auto put = [&out](char32_t byte) { out += static_cast<char>(byte); };
    if (character < 0x80) {
        put(character);
    } else if (character < 0x800) {
        put(0xC0 | (character >> 6));
        put(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        put(0xE0 | (character >> 12));
        put(0x80 | ((character >> 6) & 0x3F));
        put(0x80 | (character & 0x3F));
    } else {
        put(0xF0 | (character >> 18));
        put(0x80 | ((character >> 12) & 0x3F));
        put(0x80 | ((character >> 6) & 0x3F));
        put(0x80 | (character & 0x3F));
    }
}

std::string utf8_from_windows_1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char b : bytes) append_utf8(out, from_windows_1252(static_cast<std::uint8_t>(b)));
    return out;
}

std::string windows_1252_from_utf8(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<std::uint8_t>(utf8[i]);
        const std::size_t length = lead < 0x80         ? 1
                                   : (lead >> 5) == 6  ? 2
                                   : (lead >> 4) == 14 ? 3
                                   : (lead >> 3) == 30 ? 4
                                                       : 0;
        if (length == 0 || i + length > utf8.size()) {
            out += '?';
            ++i;
            continue;
        }
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(utf8[i + k]);
            valid = valid && (next >> 6) == 2;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms and surrogates are malformed too: "\xC0\xAF" must not become "/".
        constexpr char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && c >= shortest[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        out += static_cast<char>(valid ? to_windows_1252(c) : '?');
        i += valid ? length : 1;
    }
    return out;
}

}  // namespace console
