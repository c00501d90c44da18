// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <SDL_keyboard.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/model/pc_keys.h"

namespace console::sdl {

// What the keyboard's events mean to the runtime, in the order SDL delivers them. A character
// key's key-down is followed by its text; whether that text is a character depends on the
// modifiers of its own key-down, never on those held when the batch is read. The result of
// each step is the list of presses for the runtime: KeyAction::key, other, pause, brk or
// full_screen, never none or text.
class KeyPairing {
public:
    std::vector<KeyDown> key_down(const SDL_Keysym& key, bool repeat);
    std::vector<KeyDown> text(const char* utf8);
    // The window got the focus back: the modifiers still held come as key-downs that nobody
    // pressed in this window.
    std::vector<KeyDown> focus_gained();
    // A key-up, and the end of a batch of events: a key-down still waiting for its text will
    // not get it. Other events (a wake-up from the program thread, say) may come between a
    // key-down and its text and change nothing.
    std::vector<KeyDown> key_up();
    std::vector<KeyDown> batch_end();

private:
    struct Waiting {
        SDL_Keycode key = SDLK_UNKNOWN;
        SDL_Scancode place = SDL_SCANCODE_UNKNOWN;
        bool shift = false;
        KeyDown without_text;  // What the key-down gives when its text is not a character.
        bool ctrl_or_alt = false;
        bool may_be_alt_gr = false;
    };
    std::vector<KeyDown> settle();

    std::optional<Waiting> waiting_;
    // The text each key gave with Shift alone, as seen: a layout's Shift level that SDL does
    // not tell ("@" above "2" on a US layout).
    std::map<SDL_Scancode, std::string> shifted_;
    bool focus_regained_ = false;
};

}  // namespace console::sdl
