// SPDX-License-Identifier: GPL-2.0-or-later
// What the Windows host makes of a key-down, for the cases a test cannot type through Wine:
// Ctrl+Alt with and without a character, Alt with the keypad's digits, the locks and repeats,
// the clipboard's keys; and which typed characters are text.
#include "console/hosts/win32/win32_keys.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

using console::Key;
using console::KeyAction;
using console::KeyDown;
using console::Modifiers;
using console::pc_key_down;
using console::PcKey;
using console::win32::key_of_character;
using console::win32::KeyDownFacts;
using console::win32::KeyReply;
using console::win32::reply_to_key_down;

constexpr Modifiers none{};
constexpr Modifiers shift{true, false, false};
constexpr Modifiers alt{false, false, true};
constexpr Modifiers ctrl{false, true, false};
constexpr Modifiers ctrl_alt{false, true, true};
constexpr Modifiers ctrl_shift{true, true, false};

struct KeyCase {
    const char* what;
    KeyDownFacts facts;
    KeyReply expected;
};

KeyDownFacts down(unsigned virtual_key, Modifiers held, bool extended = false,
                  bool character_queued = false) {
    KeyDownFacts facts;
    facts.virtual_key = virtual_key;
    facts.modifiers = held;
    facts.extended = extended;
    facts.character_queued = character_queued;
    return facts;
}

KeyDownFacts held_down(unsigned virtual_key, Modifiers held, bool extended = false) {
    KeyDownFacts facts = down(virtual_key, held, extended);
    facts.repeat = true;
    return facts;
}

KeyReply gives(PcKey key, Modifiers held) {
    return {pc_key_down(key, held), true};
}

const KeyReply character{{KeyAction::text, {}}, false};
const KeyReply keyless{{KeyAction::keyless, {}}, true};

TEST(Win32Keys, CtrlAltGivesTheQueuedCharacterOrElseAltsKey) {
    const std::vector<KeyCase> cases = {
        {"AltGr+Q with its character queued", down('Q', ctrl_alt, false, true), character},
        {"AltGr with a dead key queued", down(VK_OEM_6, ctrl_alt, false, true), character},
        {"Ctrl+Alt+A with nothing queued: Alt+A", down('A', ctrl_alt), gives(PcKey::a, alt)},
        {"Ctrl+Alt+F1: Alt's F1", down(VK_F1, ctrl_alt), gives(PcKey::f1, alt)},
        {"Ctrl+Alt+Enter stays Enter's even with a byte queued",
         down(VK_RETURN, ctrl_alt, false, true), gives(PcKey::enter, ctrl_alt)},
        {"a key of its own layout with AltGr's character", down(VK_OEM_102, ctrl_alt, false, true),
         character},
        {"a key of its own layout that AltGr gives nothing", down(VK_OEM_102, ctrl_alt), keyless},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(reply_to_key_down(c.facts), c.expected) << c.what;
}

TEST(Win32Keys, AltWithTheKeypadsDigitsComposesAndGivesNoKeys) {
    const std::vector<KeyCase> cases = {
        {"Alt+keypad 7, Num Lock off", down(VK_HOME, alt), keyless},
        {"Alt+keypad 0, Num Lock off", down(VK_INSERT, alt), keyless},
        {"Alt+keypad 2, Num Lock off", down(VK_DOWN, alt), keyless},
        {"Alt+keypad 5, Num Lock off", down(VK_CLEAR, alt), keyless},
        {"Alt+keypad 9, Num Lock off", down(VK_PRIOR, alt), keyless},
        {"Alt+keypad 1, Num Lock on", down(VK_NUMPAD1, alt), keyless},
        {"Alt+grey Home", down(VK_HOME, alt, true), gives(PcKey::home, alt)},
        {"Alt+grey Down", down(VK_DOWN, alt, true), gives(PcKey::down, alt)},
        {"Alt+grey Insert", down(VK_INSERT, alt, true), gives(PcKey::insert, alt)},
        {"Alt+keypad's Del is no digit", down(VK_DELETE, alt), gives(PcKey::del, alt)},
        {"keypad 7 alone, Num Lock off: Home", down(VK_HOME, none), gives(PcKey::home, none)},
        {"Ctrl+Alt+keypad 7 composes nothing", down(VK_HOME, ctrl_alt),
         gives(PcKey::home, ctrl_alt)},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(reply_to_key_down(c.facts), c.expected) << c.what;
}

TEST(Win32Keys, ModifiersLocksAndRepeats) {
    KeyDownFacts caps_on = down(VK_CAPITAL, none);
    caps_on.lock_on = true;
    KeyDownFacts caps_repeat = caps_on;
    caps_repeat.repeat = true;
    KeyDownFacts pause_repeat = down(VK_PAUSE, none);
    pause_repeat.repeat = true;
    KeyDownFacts break_repeat = down(VK_CANCEL, ctrl);
    break_repeat.repeat = true;
    const KeyReply nothing{{KeyAction::nothing, {}}, true};
    const std::vector<KeyCase> cases = {
        {"Shift alone", down(VK_SHIFT, {true, false, false}), keyless},
        {"Alt alone", down(VK_MENU, alt), keyless},
        {"Caps Lock switching on", caps_on, keyless},
        {"Caps Lock switching off", down(VK_CAPITAL, none), nothing},
        {"Caps Lock held", caps_repeat, nothing},
        {"Ctrl+Break", down(VK_CANCEL, ctrl), {{KeyAction::ctrl_break, {}}, true}},
        {"Ctrl+Break held", break_repeat, nothing},
        {"Pause", down(VK_PAUSE, none), {{KeyAction::pause, {}}, true}},
        {"Pause held", pause_repeat, nothing},
        {"a letter: its character", down('A', none), character},
        {"Ctrl+A", down('A', ctrl), gives(PcKey::a, ctrl)},
        {"Alt+F4 is a key, not a close", down(VK_F4, alt), gives(PcKey::f4, alt)},
        {"Alt+Enter", down(VK_RETURN, alt), {{KeyAction::full_screen, {}}, true}},
        {"Ctrl with a key of its own layout", down(VK_OEM_102, ctrl), {keyless.down, false}},
        {"Shift+Insert pastes", down(VK_INSERT, shift, true), {{KeyAction::paste, {}}, true}},
        {"Ctrl+Shift+V pastes", down('V', ctrl_shift), {{KeyAction::paste, {}}, true}},
        {"Ctrl+Insert copies", down(VK_INSERT, ctrl, true), {{KeyAction::copy, {}}, true}},
        {"Ctrl+Shift+C copies", down('C', ctrl_shift), {{KeyAction::copy, {}}, true}},
        {"Ctrl+V stays its byte", down('V', ctrl), gives(PcKey::v, ctrl)},
        {"Ctrl+C stays its byte", down('C', ctrl), gives(PcKey::c, ctrl)},
        {"Shift+Insert held pastes once", held_down(VK_INSERT, shift, true), nothing},
        {"Ctrl+Shift+C held copies once", held_down('C', ctrl_shift), nothing},
        {"Alt with a key of its own layout", down(VK_OEM_102, alt), keyless},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(reply_to_key_down(c.facts), c.expected) << c.what;
}

struct CharacterCase {
    const char* what;
    std::uintptr_t character;
    Modifiers held;
    std::optional<Key> expected;
};

TEST(Win32Keys, ATypedCharacterIsTextUnlessItsKeyDownGaveTheKey) {
    const std::vector<CharacterCase> cases = {
        {"a letter", 'a', none, Key::byte('a')},
        {"a capital with Shift", 'A', shift, Key::byte('A')},
        {"space, the first byte that is text", ' ', none, Key::byte(' ')},
        {"tilde, the last byte before DEL", '~', none, Key::byte('~')},
        {"a byte of the upper half (the euro sign)", 0x80, none, Key::byte(0x80)},
        {"the last byte", 0xFF, none, Key::byte(0xFF)},
        {"Enter's byte comes from its key-down", '\r', none, std::nullopt},
        {"Tab's byte comes from its key-down", '\t', none, std::nullopt},
        {"the byte 0", 0, none, std::nullopt},
        {"the last control byte", 31, none, std::nullopt},
        {"DEL", 127, none, std::nullopt},
        {"beyond a byte", 0x100, none, std::nullopt},
        {"a wide character", 0x20AC, none, std::nullopt},
        {"Ctrl+A's character is Ctrl's key", 'a', ctrl, std::nullopt},
        {"Ctrl+Shift+A's character too", 'A', ctrl_shift, std::nullopt},
        {"AltGr's character", '@', ctrl_alt, Key::byte('@')},
        {"AltGr's character of the upper half", 0x80, ctrl_alt, Key::byte(0x80)},
        {"a control byte with AltGr", '\n', ctrl_alt, std::nullopt},
        {"beyond a byte with AltGr", 0x100, ctrl_alt, std::nullopt},
        {"Alt alone keeps the character", 'a', alt, Key::byte('a')},
    };
    for (const CharacterCase& c : cases)
        EXPECT_EQ(key_of_character(c.character, c.held), c.expected) << c.what;
}

}  // namespace
