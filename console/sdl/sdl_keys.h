#pragma once

#include <SDL.h>

#include "console/key.h"
#include "console/text.h"

namespace console::sdl {

// What a key-down means to the runtime.
enum class KeyAction {
    none,         // Nothing at all (Scroll Lock, a lock switching off).
    key,          // A key for the key buffer: `key`.
    text,         // A character key: its character follows as text input.
    other,        // A key-down that gives no key but ends a wait: Shift, Ctrl or Alt alone.
    pause,        // Pause.
    brk,          // Ctrl+Break.
    full_screen,  // Alt+Enter.
};

struct KeyDown {
    KeyAction action = KeyAction::none;
    Key key{};
    friend bool operator==(const KeyDown&, const KeyDown&) = default;
};

// A key-down, with the modifiers and locks as they stand after it.
KeyDown translate_key_down(SDL_Keycode key, Uint16 modifiers);

// The Windows-1252 bytes of typed text, "?" for a character that has none. Empty when the text
// came with Ctrl or Alt held, which makes no character (AltGr does).
Text translate_text(const char* utf8, Uint16 modifiers);

}  // namespace console::sdl
