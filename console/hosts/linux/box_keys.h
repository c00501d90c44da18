// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <xkbcommon/xkbcommon.h>

#include "console/model/message_box.h"

namespace console::xkb {

// A key as a message box tells it apart: its BoxKey, and for a character key the ASCII
// character it types now (Y and N answer at once); 0 for any other.
struct BoxPress {
    BoxKey key = BoxKey::other;
    char character = 0;
    friend bool operator==(const BoxPress&, const BoxPress&) = default;
};

// What the key means to a box, by the keysym it gives in the keyboard's state: Enter, Space,
// Tab (Shift+Tab backwards), the arrows left and right, Escape, or the character it types.
BoxPress box_key(xkb_state* state, xkb_keycode_t key);

}  // namespace console::xkb
