// SPDX-License-Identifier: GPL-2.0-or-later
// The window system's keys as the runtime gets them.
#include "console/hosts/sdl/sdl_keys.h"

#include <gtest/gtest.h>

namespace {

using console::Key;
using console::KeyAction;
using console::KeyDown;
using console::sdl::SdlKeyDown;
using console::sdl::translate_key_down;

SdlKeyDown byte(std::uint8_t b) {
    return {{KeyAction::key, Key::byte(b)}};
}
SdlKeyDown scan(std::uint8_t s) {
    return {{KeyAction::key, Key::extended(s)}};
}
SdlKeyDown just(KeyAction action) {
    return {{action, {}}};
}
// A key whose text follows and decides; `without` is what it gives when the text is no
// character.
SdlKeyDown text_then(SdlKeyDown without) {
    without.text_follows = true;
    return without;
}
const SdlKeyDown text = text_then(just(KeyAction::keyless));

TEST(KeyTable, GivesEachKeyItsByteOrScanCode) {
    struct Row {
        const char* what;
        SDL_Keycode key;
        Uint16 modifiers;
        SdlKeyDown expected;
    };
    const Row rows[] = {
        {"Enter", SDLK_RETURN, KMOD_NONE, byte(13)},
        {"keypad Enter", SDLK_KP_ENTER, KMOD_NONE, byte(13)},
        {"Backspace", SDLK_BACKSPACE, KMOD_NONE, byte(8)},
        {"Tab", SDLK_TAB, KMOD_NONE, byte(9)},
        {"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, scan(0x0F)},
        {"Esc", SDLK_ESCAPE, KMOD_NONE, byte(27)},
        {"Ctrl+A", SDLK_a, KMOD_LCTRL, text_then(byte(1))},
        {"Ctrl+G", SDLK_g, KMOD_RCTRL, text_then(byte(7))},
        {"Ctrl+M", SDLK_m, KMOD_LCTRL, text_then(byte(13))},
        {"Ctrl+Z", SDLK_z, KMOD_LCTRL, text_then(byte(26))},
        {"Ctrl+[", SDLK_LEFTBRACKET, KMOD_LCTRL, text_then(byte(27))},
        {"Ctrl+\\", SDLK_BACKSLASH, KMOD_LCTRL, text_then(byte(28))},
        {"Ctrl+]", SDLK_RIGHTBRACKET, KMOD_LCTRL, text_then(byte(29))},
        {"Ctrl+6", SDLK_6, KMOD_LCTRL, text_then(byte(30))},
        {"Ctrl+minus", SDLK_MINUS, KMOD_LCTRL, text_then(byte(31))},
        {"Ctrl+2 gives byte 0", SDLK_2, KMOD_LCTRL, text_then({{KeyAction::key, Key{0, 0}}})},
        {"Up", SDLK_UP, KMOD_NONE, scan(0x48)},
        {"Down", SDLK_DOWN, KMOD_NONE, scan(0x50)},
        {"Left", SDLK_LEFT, KMOD_NONE, scan(0x4B)},
        {"Right", SDLK_RIGHT, KMOD_NONE, scan(0x4D)},
        {"Home", SDLK_HOME, KMOD_NONE, scan(0x47)},
        {"End", SDLK_END, KMOD_NONE, scan(0x4F)},
        {"Page Up", SDLK_PAGEUP, KMOD_NONE, scan(0x49)},
        {"Page Down", SDLK_PAGEDOWN, KMOD_NONE, scan(0x51)},
        {"Insert", SDLK_INSERT, KMOD_NONE, scan(0x52)},
        {"Delete", SDLK_DELETE, KMOD_NONE, scan(0x53)},
        {"F1", SDLK_F1, KMOD_NONE, scan(0x3B)},
        {"F10", SDLK_F10, KMOD_NONE, scan(0x44)},
        {"F11", SDLK_F11, KMOD_NONE, scan(0x85)},
        {"F12", SDLK_F12, KMOD_NONE, scan(0x86)},
        {"Shift+F1", SDLK_F1, KMOD_RSHIFT, scan(0x54)},
        {"Alt+F4 is a key", SDLK_F4, KMOD_LALT, scan(0x6B)},
        {"Alt+A", SDLK_a, KMOD_LALT, text_then(scan(0x1E))},
        {"Alt+M", SDLK_m, KMOD_LALT, text_then(scan(0x32))},
        {"Alt+1", SDLK_1, KMOD_LALT, text_then(scan(0x78))},
        {"Alt+0", SDLK_0, KMOD_LALT, text_then(scan(0x81))},
        {"a letter is text", SDLK_a, KMOD_NONE, text},
        {"Shift+letter is text", SDLK_a, KMOD_LSHIFT, text},
        {"Right Alt+Q: its text decides between AltGr and Alt+Q", SDLK_q, KMOD_RALT,
         text_then(scan(0x10))},
        {"a letter of another layout is text", 0x00E9, KMOD_NONE, text},
        {"space is text", SDLK_SPACE, KMOD_NONE, text},
        {"keypad 1 with Num Lock is text", SDLK_KP_1, KMOD_NUM, text},
        {"keypad 1 without Num Lock is End", SDLK_KP_1, KMOD_NONE, scan(0x4F)},
        {"keypad . without Num Lock is Delete", SDLK_KP_PERIOD, KMOD_NONE, scan(0x53)},
        {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, just(KeyAction::keyless)},
        {"Ctrl alone", SDLK_RCTRL, KMOD_RCTRL, just(KeyAction::keyless)},
        {"Alt alone", SDLK_LALT, KMOD_LALT, just(KeyAction::keyless)},
        {"Caps Lock switching on", SDLK_CAPSLOCK, KMOD_CAPS, just(KeyAction::keyless)},
        {"Caps Lock switching off", SDLK_CAPSLOCK, KMOD_NONE, just(KeyAction::nothing)},
        {"Num Lock switching on", SDLK_NUMLOCKCLEAR, KMOD_NUM, just(KeyAction::keyless)},
        {"Num Lock switching off", SDLK_NUMLOCKCLEAR, KMOD_NONE, just(KeyAction::nothing)},
        {"Scroll Lock", SDLK_SCROLLLOCK, KMOD_NONE, just(KeyAction::nothing)},
        {"Pause", SDLK_PAUSE, KMOD_NONE, just(KeyAction::pause)},
        {"Ctrl+Pause is Break", SDLK_PAUSE, KMOD_LCTRL, just(KeyAction::ctrl_break)},
        {"Alt+Enter", SDLK_RETURN, KMOD_LALT, just(KeyAction::full_screen)},
        {"a key with no byte ends a wait", SDLK_PRINTSCREEN, KMOD_NONE, just(KeyAction::keyless)},
    };
    for (const Row& row : rows) {
        const SdlKeyDown got = translate_key_down(row.key, row.modifiers);
        EXPECT_EQ(got.meaning.action, row.expected.meaning.action) << row.what;
        EXPECT_EQ(got.meaning.key, row.expected.meaning.key) << row.what;
        EXPECT_EQ(got.text_follows, row.expected.text_follows) << row.what;
    }
}

}  // namespace
