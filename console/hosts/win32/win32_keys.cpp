// SPDX-License-Identifier: GPL-2.0-or-later
// The one place where Windows' virtual keys and typed characters become the runtime's keys.
#include "console/hosts/win32/win32_keys.h"

#include <windows.h>

namespace console::win32 {

namespace {

struct Named {
    unsigned virtual_key;
    PcKey key;
};

// clang-format off
constexpr Named names[] = {
    {VK_RETURN, PcKey::enter},      {VK_BACK, PcKey::backspace},   {VK_TAB, PcKey::tab},
    {VK_ESCAPE, PcKey::escape},     {VK_SPACE, PcKey::space},
    {VK_F1, PcKey::f1},   {VK_F2, PcKey::f2},   {VK_F3, PcKey::f3},   {VK_F4, PcKey::f4},
    {VK_F5, PcKey::f5},   {VK_F6, PcKey::f6},   {VK_F7, PcKey::f7},   {VK_F8, PcKey::f8},
    {VK_F9, PcKey::f9},   {VK_F10, PcKey::f10}, {VK_F11, PcKey::f11}, {VK_F12, PcKey::f12},
    {VK_HOME, PcKey::home},         {VK_UP, PcKey::up},            {VK_PRIOR, PcKey::page_up},
    {VK_LEFT, PcKey::left},         {VK_RIGHT, PcKey::right},      {VK_END, PcKey::end},
    {VK_DOWN, PcKey::down},         {VK_NEXT, PcKey::page_down},   {VK_INSERT, PcKey::insert},
    {VK_DELETE, PcKey::del},        {VK_PAUSE, PcKey::pause},      {VK_SCROLL, PcKey::scroll_lock},
    {'A', PcKey::a}, {'B', PcKey::b}, {'C', PcKey::c}, {'D', PcKey::d}, {'E', PcKey::e},
    {'F', PcKey::f}, {'G', PcKey::g}, {'H', PcKey::h}, {'I', PcKey::i}, {'J', PcKey::j},
    {'K', PcKey::k}, {'L', PcKey::l}, {'M', PcKey::m}, {'N', PcKey::n}, {'O', PcKey::o},
    {'P', PcKey::p}, {'Q', PcKey::q}, {'R', PcKey::r}, {'S', PcKey::s}, {'T', PcKey::t},
    {'U', PcKey::u}, {'V', PcKey::v}, {'W', PcKey::w}, {'X', PcKey::x}, {'Y', PcKey::y},
    {'Z', PcKey::z},
    {'1', PcKey::digit_1}, {'2', PcKey::digit_2}, {'3', PcKey::digit_3}, {'4', PcKey::digit_4},
    {'5', PcKey::digit_5}, {'6', PcKey::digit_6}, {'7', PcKey::digit_7}, {'8', PcKey::digit_8},
    {'9', PcKey::digit_9}, {'0', PcKey::digit_0},
    {VK_OEM_MINUS, PcKey::minus},   {VK_OEM_PLUS, PcKey::equals},
    {VK_OEM_4, PcKey::left_bracket}, {VK_OEM_6, PcKey::right_bracket},
    {VK_OEM_5, PcKey::backslash},   {VK_OEM_1, PcKey::semicolon},  {VK_OEM_7, PcKey::quote},
    {VK_OEM_3, PcKey::backquote},   {VK_OEM_COMMA, PcKey::comma},  {VK_OEM_PERIOD, PcKey::period},
    {VK_OEM_2, PcKey::slash},
};
// clang-format on

// The keypad's digits with Num Lock off, which Windows also sends as the grey keys' virtual
// keys but without the extended-key bit.
bool is_keypad_digit(unsigned virtual_key, bool extended) {
    if (extended) return false;
    switch (virtual_key) {
        case VK_INSERT:
        case VK_END:
        case VK_DOWN:
        case VK_NEXT:
        case VK_LEFT:
        case VK_CLEAR:
        case VK_RIGHT:
        case VK_HOME:
        case VK_UP:
        case VK_PRIOR:
            return true;
        default:
            return virtual_key >= VK_NUMPAD0 && virtual_key <= VK_NUMPAD9;
    }
}

KeyReply keyless() {
    return {{KeyAction::keyless, {}}, true};
}

KeyReply once(KeyAction action, bool repeat) {
    return {{repeat ? KeyAction::nothing : action, {}}, true};
}

}  // namespace

std::optional<PcKey> pc_key_of(unsigned virtual_key) {
    for (const Named& name : names)
        if (name.virtual_key == virtual_key) return name.key;
    return std::nullopt;
}

KeyReply reply_to_key_down(const KeyDownFacts& facts) {
    const Modifiers& held = facts.modifiers;
    switch (facts.virtual_key) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_APPS:
            return keyless();
        case VK_CAPITAL:
        case VK_NUMLOCK:
            // Switching a lock on ends a wait; switching it off does nothing.
            return {{!facts.repeat && facts.lock_on ? KeyAction::keyless : KeyAction::nothing, {}},
                    true};
        case VK_CANCEL:  // Ctrl+Break.
            return once(KeyAction::ctrl_break, facts.repeat);
        default:
            break;
    }
    // AltGr arrives as Ctrl+Alt: a key that types something with it is a character from
    // WM_CHAR (or a dead key, whose character comes with the next key); one that types nothing
    // is Alt's key, since no WM_CHAR will ever come for it.
    // Enter, Tab and the other keys of their own bytes stay keys.
    const auto pc_key = pc_key_of(facts.virtual_key);
    const bool alt_gr = held.ctrl && held.alt;
    if (alt_gr && facts.character_queued && (!pc_key || is_character_key(*pc_key)))
        return {{KeyAction::text, {}}, false};
    // Alt with the keypad's digits composes a character, which WM_CHAR brings when Alt is let
    // go; the digits themselves give no keys.
    if (held.alt && !held.ctrl && is_keypad_digit(facts.virtual_key, facts.extended))
        return keyless();
    if (!pc_key) {
        // A key of its own layout, or the keypad: its character comes as WM_CHAR; with Ctrl or
        // Alt and no character it is a key press that gives nothing.
        if (alt_gr) return keyless();
        if (held.ctrl != held.alt) return {{KeyAction::keyless, {}}, held.alt};
        return {{KeyAction::text, {}}, false};
    }
    const KeyDown down = pc_key_down(*pc_key, held);
    switch (down.action) {
        case KeyAction::text:
            return {down, false};  // TranslateMessage sends its WM_CHAR.
        case KeyAction::pause:
        case KeyAction::ctrl_break:
        case KeyAction::full_screen:
        case KeyAction::paste:
        case KeyAction::copy:
            return once(down.action, facts.repeat);
        case KeyAction::key:
        case KeyAction::keyless:
        case KeyAction::nothing:
            break;
    }
    return {down, true};
}

std::optional<Key> key_of_character(std::uintptr_t character, Modifiers held) {
    if (character < 32 || character == 127 || character > 255) return std::nullopt;
    const bool alt_gr = held.ctrl && held.alt;
    if (held.ctrl && !alt_gr) return std::nullopt;
    return Key::byte(static_cast<std::uint8_t>(character));
}

}  // namespace console::win32
