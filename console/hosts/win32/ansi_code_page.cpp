// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/win32/ansi_code_page.h"

namespace console::win32 {

CodePage ansi_code_page(UINT code_page) {
    CodePage page{};
    for (std::size_t byte = 0; byte < 128; ++byte) page[byte] = static_cast<char32_t>(byte);
    CPINFO info{};
    if (!GetCPInfo(code_page, &info) || info.MaxCharSize != 1) return page;
    for (std::size_t byte = 128; byte < page.size(); ++byte) {
        const char in = static_cast<char>(byte);
        WCHAR out = 0;
        if (MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, &in, 1, &out, 1) == 1)
            page[byte] = out;
    }
    return page;
}

}  // namespace console::win32
