// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/browser/utf8.h"

#include "console/model/code_page.h"

namespace browser {

std::u32string code_points(const std::string& utf8) {
    std::u32string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8.at(at + k)) & 0x3F);
        out += code;
        at += static_cast<std::size_t>(length);
    }
    return out;
}

std::string utf8(char32_t code) {
    std::string out;
    console::append_utf8(out, code);
    return out;
}

}  // namespace browser
