// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "console/model/key.h"

namespace console {

// The keys of the PC keyboard that the runtime tells apart, whatever window system reports
// them. Each host only names the key it saw; what the key gives is the table's business.
// clang-format off
enum class PcKey : std::uint8_t {
    enter, backspace, tab, escape, space,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    home, up, page_up, left, right, end, down, page_down, insert, del,
    pause, scroll_lock,
    a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
    digit_1, digit_2, digit_3, digit_4, digit_5, digit_6, digit_7, digit_8, digit_9, digit_0,
    minus, equals, left_bracket, right_bracket, backslash, semicolon, quote, backquote, comma,
    period, slash,
};
// clang-format on

// The modifiers held with a key. Alt outranks Ctrl, and Ctrl outranks Shift.
struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// What a key-down means to the runtime. One vocabulary for every layer: a key-down gives a key
// for the key buffer, or its character comes from the window system as text, or it is a
// keyless press (it gives no key but counts as a press: it ends a wait), Pause, Ctrl+Break or
// Alt+Enter, or it does nothing at all.
enum class KeyAction : std::uint8_t {
    nothing,      // Nothing at all (Scroll Lock, a lock switching off).
    key,          // Gives a key for the key buffer: `key`.
    text,         // A character key: the window system delivers its character.
    keyless,      // A keyless press: Shift, Ctrl or Alt alone, Ctrl with a key that gives none.
    pause,        // Pause.
    ctrl_break,   // Ctrl+Break.
    full_screen,  // Alt+Enter.
    paste,        // Shift+Insert, Ctrl+Shift+V: the clipboard typed into the answer.
    copy,         // Ctrl+Insert, Ctrl+Shift+C: the selected cells onto the clipboard.
};

struct KeyDown {
    KeyAction action = KeyAction::nothing;
    Key key{};
    friend bool operator==(const KeyDown&, const KeyDown&) = default;
};

// What the key gives with these modifiers held. The clipboard's keys come first: they are the
// window's own, as in every terminal, and never reach the program; Ctrl+V and Ctrl+C alone
// stay the bytes 22 and 3 of the table.
KeyDown pc_key_down(PcKey key, Modifiers modifiers);

// Whether the key gives a character of its own when typed alone or with Shift.
bool is_character_key(PcKey key);

}  // namespace console
