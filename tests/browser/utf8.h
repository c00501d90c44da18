// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

namespace browser {

// The code points of a UTF-8 text, and the UTF-8 of a code point.
std::u32string code_points(const std::string& utf8);
std::string utf8(char32_t code);

}  // namespace browser
