// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "console/model/pc_keys.h"

namespace console::win32 {

// The PC key that a Windows virtual key names, if it is one of the table's.
std::optional<PcKey> pc_key_of(unsigned virtual_key);

// What the window knows of a key-down (WM_KEYDOWN, WM_SYSKEYDOWN) when it handles it.
struct KeyDownFacts {
    unsigned virtual_key = 0;
    bool extended = false;  // The extended-key bit: a grey key, not the keypad's.
    bool repeat = false;    // Held down: the key was down before.
    Modifiers modifiers;
    bool lock_on = false;  // Caps Lock or Num Lock is on after this press.
    // A WM_CHAR or WM_DEADCHAR for this key already waits in the queue: TranslateMessage puts
    // it there before the key-down is handled.
    bool character_queued = false;
};

// What the host does with a key-down: the action for the runtime (`text`: the character
// comes as WM_CHAR), and whether the key stays away from the default handling, which would
// turn Alt+F4 into a close and F10 or Alt into the menu.
struct KeyReply {
    KeyDown down;
    bool handled = true;
    friend bool operator==(const KeyReply&, const KeyReply&) = default;
};

KeyReply reply_to_key_down(const KeyDownFacts& facts);

// The key that a typed character (WM_CHAR's byte of the ANSI code page) gives with these
// modifiers held; nothing when it is no text: a control byte or DEL, which the keys' own
// key-downs give (Enter, Tab, Ctrl+letters), anything beyond a byte, and a character with Ctrl
// alone held, whose key-down gave Ctrl's key. AltGr (Ctrl+Alt) types characters.
std::optional<Key> key_of_character(std::uintptr_t character, Modifiers held);

}  // namespace console::win32
