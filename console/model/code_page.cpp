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

// Code page 437 as the VGA font draws it, control bytes included.
constexpr std::array<char32_t, 256> code_page_437_characters = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,

};

}  // namespace

char32_t code_page_437(std::uint8_t byte) {
    return code_page_437_characters[byte];
}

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
        const Utf8Sequence sequence = utf8_sequence_at(utf8, i);
        out += static_cast<char>(sequence.valid ? to_windows_1252(sequence.character) : '?');
        i += sequence.valid ? sequence.length : 1;
    }
    return out;
}

Utf8Sequence utf8_sequence_at(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<std::uint8_t>(bytes[at]);
    const std::size_t length = lead < 0x80         ? 1
                               : (lead >> 5) == 6  ? 2
                               : (lead >> 4) == 14 ? 3
                               : (lead >> 3) == 30 ? 4
                                                   : 0;
    if (length == 1) return {lead, 1, true};
    std::size_t end = at + 1;
    char32_t c = lead & (0x7F >> length);
    while (length > 0 && end < at + length && end < bytes.size() &&
           (static_cast<std::uint8_t>(bytes[end]) >> 6) == 2)
        c = (c << 6) | (static_cast<std::uint8_t>(bytes[end++]) & 0x3F);
    // Overlong forms and surrogates are malformed too: "\xC0\xAF" must not become "/".
    constexpr char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool whole = length > 0 && end == at + length;
    const bool valid =
        whole && c >= shortest[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    if (length == 0 || whole || end < bytes.size()) return {c, end - at, valid};
    // Cut short by the bytes' end: the characters the missing bytes could still make.
    const std::size_t missing = at + length - end;
    const char32_t least = c << (6 * missing);
    const char32_t most = least | ((char32_t{1} << (6 * missing)) - 1);
    const bool may_be_valid =
        most >= shortest[length] && least <= 0x10FFFF && !(least >= 0xD800 && most <= 0xDFFF);
    return {c, end - at, false, missing, may_be_valid};
}

}  // namespace console
