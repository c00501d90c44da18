// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

namespace console {

// One key as the key buffer holds it: a character code and a scan code. A non-zero code is a
// one-byte key; code 0 with a scan code is a two-byte key (arrows, function keys, Alt with a
// key); two zero bytes stand for the single byte 0.
struct Key {
    std::uint8_t code = 0;
    std::uint8_t scan = 0;

    static constexpr Key byte(std::uint8_t b) { return {b, 0}; }
    static constexpr Key extended(std::uint8_t scan_code) { return {0, scan_code}; }
    bool two_byte() const { return code == 0 && scan != 0; }
    friend bool operator==(const Key&, const Key&) = default;
};

}  // namespace console
