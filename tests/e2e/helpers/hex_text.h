// SPDX-License-Identifier: GPL-2.0-or-later
// Texts as the lines between the driver and its clipboard helpers carry them: two hex digits a
// byte, so that any byte, a line end among them, stays inside one word of a line.
#pragma once

#include <string>
#include <string_view>

namespace hex_text {

inline std::string hex_of(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

inline std::string bytes_of(std::string_view hex) {
    std::string out;
    for (std::size_t at = 0; at + 1 < hex.size(); at += 2)
        out += static_cast<char>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16));
    return out;
}

}  // namespace hex_text
