// The window system's keys as the runtime gets them.
#include "console/sdl/sdl_keys.h"

#include <gtest/gtest.h>

namespace {

using console::Key;
using console::KeyAction;
using console::KeyDown;
using console::sdl::translate_key_down;
using console::sdl::translate_text;

KeyDown byte(std::uint8_t b) {
    return {KeyAction::key, Key::byte(b)};
}
KeyDown scan(std::uint8_t s) {
    return {KeyAction::key, Key::extended(s)};
}
KeyDown just(KeyAction action) {
    return {action, {}};
}

TEST(KeyTable, GivesEachKeyItsByteOrScanCode) {
    struct Row {
        const char* what;
        SDL_Keycode key;
        Uint16 modifiers;
        KeyDown expected;
    };
    const Row rows[] = {
        {"Enter", SDLK_RETURN, KMOD_NONE, byte(13)},
        {"keypad Enter", SDLK_KP_ENTER, KMOD_NONE, byte(13)},
        {"Backspace", SDLK_BACKSPACE, KMOD_NONE, byte(8)},
        {"Tab", SDLK_TAB, KMOD_NONE, byte(9)},
        {"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, scan(0x0F)},
        {"Esc", SDLK_ESCAPE, KMOD_NONE, byte(27)},
        {"Ctrl+A", SDLK_a, KMOD_LCTRL, byte(1)},
        {"Ctrl+G", SDLK_g, KMOD_RCTRL, byte(7)},
        {"Ctrl+M", SDLK_m, KMOD_LCTRL, byte(13)},
        {"Ctrl+Z", SDLK_z, KMOD_LCTRL, byte(26)},
        {"Ctrl+[", SDLK_LEFTBRACKET, KMOD_LCTRL, byte(27)},
        {"Ctrl+\\", SDLK_BACKSLASH, KMOD_LCTRL, byte(28)},
        {"Ctrl+]", SDLK_RIGHTBRACKET, KMOD_LCTRL, byte(29)},
        {"Ctrl+6", SDLK_6, KMOD_LCTRL, byte(30)},
        {"Ctrl+minus", SDLK_MINUS, KMOD_LCTRL, byte(31)},
        {"Ctrl+2 gives byte 0", SDLK_2, KMOD_LCTRL, {KeyAction::key, Key{0, 0}}},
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
        {"Alt+A", SDLK_a, KMOD_LALT, scan(0x1E)},
        {"Alt+M", SDLK_m, KMOD_LALT, scan(0x32)},
        {"Alt+1", SDLK_1, KMOD_LALT, scan(0x78)},
        {"Alt+0", SDLK_0, KMOD_LALT, scan(0x81)},
        {"a letter is text", SDLK_a, KMOD_NONE, just(KeyAction::text)},
        {"Shift+letter is text", SDLK_a, KMOD_LSHIFT, just(KeyAction::text)},
        {"AltGr+Q is text (@ on a German keyboard)", SDLK_q, KMOD_RALT, just(KeyAction::text)},
        {"a letter of another layout is text", 0x00E9, KMOD_NONE, just(KeyAction::text)},
        {"space is text", SDLK_SPACE, KMOD_NONE, just(KeyAction::text)},
        {"keypad 1 with Num Lock is text", SDLK_KP_1, KMOD_NUM, just(KeyAction::text)},
        {"keypad 1 without Num Lock is End", SDLK_KP_1, KMOD_NONE, scan(0x4F)},
        {"keypad . without Num Lock is Delete", SDLK_KP_PERIOD, KMOD_NONE, scan(0x53)},
        {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, just(KeyAction::other)},
        {"Ctrl alone", SDLK_RCTRL, KMOD_RCTRL, just(KeyAction::other)},
        {"Alt alone", SDLK_LALT, KMOD_LALT, just(KeyAction::other)},
        {"Caps Lock switching on", SDLK_CAPSLOCK, KMOD_CAPS, just(KeyAction::other)},
        {"Caps Lock switching off", SDLK_CAPSLOCK, KMOD_NONE, just(KeyAction::none)},
        {"Num Lock switching on", SDLK_NUMLOCKCLEAR, KMOD_NUM, just(KeyAction::other)},
        {"Num Lock switching off", SDLK_NUMLOCKCLEAR, KMOD_NONE, just(KeyAction::none)},
        {"Scroll Lock", SDLK_SCROLLLOCK, KMOD_NONE, just(KeyAction::none)},
        {"Pause", SDLK_PAUSE, KMOD_NONE, just(KeyAction::pause)},
        {"Ctrl+Pause is Break", SDLK_PAUSE, KMOD_LCTRL, just(KeyAction::brk)},
        {"Alt+Enter", SDLK_RETURN, KMOD_LALT, just(KeyAction::full_screen)},
        {"a key with no byte ends a wait", SDLK_PRINTSCREEN, KMOD_NONE, just(KeyAction::other)},
    };
    for (const Row& row : rows) {
        const KeyDown got = translate_key_down(row.key, row.modifiers);
        EXPECT_EQ(got.action, row.expected.action) << row.what;
        EXPECT_EQ(got.key, row.expected.key) << row.what;
    }
}

TEST(KeyTable, TextBecomesWindows1252BytesUnlessCtrlOrAltMadeIt) {
    struct Row {
        const char* what;
        const char* utf8;
        Uint16 modifiers;
        std::string expected;
    };
    const Row rows[] = {
        {"plain text", "a", KMOD_NONE, "a"},
        {"shifted text", "A", KMOD_LSHIFT, "A"},
        {"a Latin-1 letter", "\xC3\xA9", KMOD_NONE, "\xE9"},
        {"the euro sign", "\xE2\x82\xAC", KMOD_RALT, "\x80"},
        {"AltGr's at sign", "@", KMOD_RALT, "@"},
        {"a character with no byte", "\xE2\x86\x92", KMOD_NONE, "?"},
        {"two characters", "ab", KMOD_NONE, "ab"},
        {"Ctrl+minus brings no character", "-", KMOD_LCTRL, ""},
        {"Alt+a brings no character", "a", KMOD_LALT, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(translate_text(row.utf8, row.modifiers), row.expected) << row.what;
}

}  // namespace
