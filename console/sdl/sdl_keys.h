#pragma once

#include <SDL.h>

#include "console/pc_keys.h"
#include "console/text.h"

namespace console::sdl {

// A key-down, with the modifiers and locks as they stand after it.
KeyDown translate_key_down(SDL_Keycode key, Uint16 modifiers);

// The Windows-1252 bytes of typed text, "?" for a character that has none. Empty when the text
// came with Ctrl or Alt held, which makes no character (AltGr does).
Text translate_text(const char* utf8, Uint16 modifiers);

}  // namespace console::sdl
