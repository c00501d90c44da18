// SPDX-License-Identifier: GPL-2.0-or-later
// The PC keyboard's keys, as every window system's host hands them on.
#include "console/model/pc_keys.h"

#include <gtest/gtest.h>

namespace {

using console::Key;
using console::KeyAction;
using console::KeyDown;
using console::Modifiers;
using console::PcKey;

constexpr Modifiers none{};
constexpr Modifiers shift{true, false, false};
constexpr Modifiers ctrl{false, true, false};
constexpr Modifiers alt{false, false, true};
constexpr Modifiers ctrl_shift{true, true, false};
constexpr Modifiers alt_shift{true, false, true};
constexpr Modifiers ctrl_alt_shift{true, true, true};

KeyDown byte(std::uint8_t b) {
    return {KeyAction::key, Key::byte(b)};
}
KeyDown scan(std::uint8_t s) {
    return {KeyAction::key, Key::extended(s)};
}
KeyDown just(KeyAction action) {
    return {action, {}};
}

TEST(PcKeys, EachKeyGivesItsByteOrScanCodeForEachModifier) {
    struct Row {
        const char* what;
        PcKey key;
        Modifiers held;
        KeyDown expected;
    };
    const Row rows[] = {
        {"Enter", PcKey::enter, none, byte(13)},
        {"Ctrl+Enter", PcKey::enter, ctrl, byte(10)},
        {"Alt+Enter switches full screen", PcKey::enter, alt, just(KeyAction::full_screen)},
        {"Ctrl+Backspace", PcKey::backspace, ctrl, byte(127)},
        {"Shift+Tab", PcKey::tab, shift, scan(0x0F)},
        {"F1", PcKey::f1, none, scan(0x3B)},
        {"Shift+F1", PcKey::f1, shift, scan(0x54)},
        {"Ctrl+F1", PcKey::f1, ctrl, scan(0x5E)},
        {"Alt+F4 is a key, not a close", PcKey::f4, alt, scan(0x6B)},
        {"F12", PcKey::f12, none, scan(0x86)},
        {"Delete", PcKey::del, none, scan(0x53)},
        {"Ctrl+Home", PcKey::home, ctrl, scan(0x77)},
        {"Ctrl+letter", PcKey::g, ctrl, byte(7)},
        {"Alt+letter", PcKey::a, alt, scan(0x1E)},
        {"a letter is the window system's text", PcKey::a, shift, just(KeyAction::text)},
        {"Ctrl+2 is byte 0", PcKey::digit_2, ctrl, {KeyAction::key, Key{0, 0}}},
        {"Ctrl+1 gives nothing but ends a wait", PcKey::digit_1, ctrl, just(KeyAction::keyless)},
        {"Ctrl+minus", PcKey::minus, ctrl, byte(31)},
        {"Alt+0", PcKey::digit_0, alt, scan(0x81)},
        {"Pause", PcKey::pause, none, just(KeyAction::pause)},
        {"Ctrl+Pause is Break", PcKey::pause, ctrl, just(KeyAction::ctrl_break)},
        {"Scroll Lock does nothing", PcKey::scroll_lock, none, just(KeyAction::nothing)},
        {"Ctrl+Scroll Lock is Break", PcKey::scroll_lock, ctrl, just(KeyAction::ctrl_break)},
        {"Shift+Insert pastes", PcKey::insert, shift, just(KeyAction::paste)},
        {"Ctrl+Shift+V pastes", PcKey::v, ctrl_shift, just(KeyAction::paste)},
        {"Ctrl+Insert copies", PcKey::insert, ctrl, just(KeyAction::copy)},
        {"Ctrl+Shift+C copies", PcKey::c, ctrl_shift, just(KeyAction::copy)},
        {"Ctrl+V stays byte 22", PcKey::v, ctrl, byte(22)},
        {"Ctrl+C stays byte 3", PcKey::c, ctrl, byte(3)},
        {"Insert alone stays its key", PcKey::insert, none, scan(0x52)},
        {"Alt+Shift+Insert is Alt's key", PcKey::insert, alt_shift, scan(0xA2)},
        {"Ctrl+Alt+Shift+V is Alt's key", PcKey::v, ctrl_alt_shift, scan(0x2F)},
        {"Alt outranks Ctrl", PcKey::f1, {false, true, true}, scan(0x68)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(console::pc_key_down(row.key, row.held), row.expected) << row.what;
}

TEST(PcKeys, CharacterKeysAreTheOnesThatTypeAlone) {
    EXPECT_TRUE(console::is_character_key(PcKey::q));
    EXPECT_TRUE(console::is_character_key(PcKey::space));
    EXPECT_TRUE(console::is_character_key(PcKey::slash));
    EXPECT_FALSE(console::is_character_key(PcKey::enter));
    EXPECT_FALSE(console::is_character_key(PcKey::f4));
    EXPECT_FALSE(console::is_character_key(PcKey::pause));
}

}  // namespace
