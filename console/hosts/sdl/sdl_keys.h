// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <SDL.h>

#include "console/model/pc_keys.h"
#include "console/model/text.h"

namespace console::sdl {

// A key-down, with the modifiers and locks as they stand after it: what it gives, and whether
// SDL sends its text right behind it. When text follows, it decides: typed alone or with
// Shift, and with AltGr, the text is the character; with Ctrl or a plain Alt, `meaning` holds.
struct SdlKeyDown {
    KeyDown meaning;
    bool text_follows = false;
    friend bool operator==(const SdlKeyDown&, const SdlKeyDown&) = default;
};
SdlKeyDown translate_key_down(SDL_Keycode key, Uint16 modifiers);

// Shift, Ctrl, Alt, the logo keys and the mode switch.
bool is_modifier_key(SDL_Keycode key);

}  // namespace console::sdl
