// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/foreign_keys.h"

#include <X11/extensions/XTest.h>

#include <stdexcept>

namespace e2e {

namespace {

// The keysym of a character: Latin-1 has its own, every other character the Unicode range.
KeySym keysym_of(char32_t character) {
    if ((character >= 0x20 && character <= 0x7E) || (character >= 0xA0 && character <= 0xFF))
        return character;
    return 0x01000000 | character;
}

constexpr std::size_t keys_lent = 8;

}  // namespace

ForeignKeys::ForeignKeys(Display* display) : display_(display) {
    int first = 0, last = 0;
    XDisplayKeycodes(display_, &first, &last);
    int per_code = 0;
    KeySym* map =
        XGetKeyboardMapping(display_, static_cast<KeyCode>(first), last - first + 1, &per_code);
    for (int code = first; code <= last && spare_.size() < keys_lent; ++code) {
        bool unused = true;
        for (int level = 0; level < per_code; ++level)
            if (map[(code - first) * per_code + level] != NoSymbol) unused = false;
        if (unused) spare_.push_back(static_cast<KeyCode>(code));
    }
    XFree(map);
    if (spare_.empty()) throw std::runtime_error("the keyboard layout leaves no key code unused");
}

void ForeignKeys::type(const std::u32string& characters) {
    if (characters.size() > spare_.size())
        throw std::runtime_error("more characters than lent keys at once");
    for (std::size_t index = 0; index < characters.size(); ++index) {
        // The same symbol on both levels: a capital letter alone on a key would be typed as its
        // small letter, as the core keyboard rules treat such a key as a letter key.
        KeySym symbols[2] = {keysym_of(characters[index]), keysym_of(characters[index])};
        XChangeKeyboardMapping(display_, spare_[index], 2, symbols, 1);
    }
    XSync(display_, False);
    for (std::size_t index = 0; index < characters.size(); ++index) {
        XTestFakeKeyEvent(display_, spare_[index], True, CurrentTime);
        XTestFakeKeyEvent(display_, spare_[index], False, CurrentTime);
        XSync(display_, False);
    }
}

}  // namespace e2e
