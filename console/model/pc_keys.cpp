// SPDX-License-Identifier: GPL-2.0-or-later
// The one table of the PC keyboard's keys: what each gives alone, with Shift, Ctrl and Alt.
#include "console/model/pc_keys.h"

#include <array>

namespace console {

namespace {

// What a key gives: a byte or a scan code (a key), its character, a keyless press (ends a
// wait), or nothing at all (Scroll Lock).
enum class Give : std::uint8_t {
    keyless,
    nothing,
    byte,
    scan,
    text,
    pause,
    ctrl_break,
    full_screen
};
struct Gives {
    Give what = Give::keyless;
    std::uint8_t value = 0;
};
constexpr Gives B(std::uint8_t b) {
    return {Give::byte, b};
}
constexpr Gives X(std::uint8_t scan) {
    return {Give::scan, scan};
}
constexpr Gives T{Give::text, 0};
constexpr Gives KEYLESS{Give::keyless, 0};
constexpr Gives NOTHING{Give::nothing, 0};
constexpr Gives PAUSE{Give::pause, 0};
constexpr Gives BREAK{Give::ctrl_break, 0};
constexpr Gives FULL{Give::full_screen, 0};

struct Row {
    PcKey key;
    Gives plain, shift, ctrl, alt;
};

// The scan codes are those of the PC keyboard's extended keys.
// clang-format off
constexpr Row table[] = {
    //  key                   plain     shift     ctrl      alt
    {PcKey::enter,            B(13),    B(13),    B(10),    FULL},
    {PcKey::backspace,        B(8),     B(8),     B(127),   X(0x0E)},
    {PcKey::tab,              B(9),     X(0x0F),  X(0x94),  X(0xA5)},
    {PcKey::escape,           B(27),    B(27),    B(27),    X(0x01)},
    {PcKey::space,            T,        T,        B(32),    X(0x39)},
    {PcKey::f1,               X(0x3B),  X(0x54),  X(0x5E),  X(0x68)},
    {PcKey::f2,               X(0x3C),  X(0x55),  X(0x5F),  X(0x69)},
    {PcKey::f3,               X(0x3D),  X(0x56),  X(0x60),  X(0x6A)},
    {PcKey::f4,               X(0x3E),  X(0x57),  X(0x61),  X(0x6B)},
    {PcKey::f5,               X(0x3F),  X(0x58),  X(0x62),  X(0x6C)},
    {PcKey::f6,               X(0x40),  X(0x59),  X(0x63),  X(0x6D)},
    {PcKey::f7,               X(0x41),  X(0x5A),  X(0x64),  X(0x6E)},
    {PcKey::f8,               X(0x42),  X(0x5B),  X(0x65),  X(0x6F)},
    {PcKey::f9,               X(0x43),  X(0x5C),  X(0x66),  X(0x70)},
    {PcKey::f10,              X(0x44),  X(0x5D),  X(0x67),  X(0x71)},
    {PcKey::f11,              X(0x85),  X(0x87),  X(0x89),  X(0x8B)},
    {PcKey::f12,              X(0x86),  X(0x88),  X(0x8A),  X(0x8C)},
    {PcKey::home,             X(0x47),  X(0x47),  X(0x77),  X(0x97)},
    {PcKey::up,               X(0x48),  X(0x48),  X(0x8D),  X(0x98)},
    {PcKey::page_up,          X(0x49),  X(0x49),  X(0x84),  X(0x99)},
    {PcKey::left,             X(0x4B),  X(0x4B),  X(0x73),  X(0x9B)},
    {PcKey::right,            X(0x4D),  X(0x4D),  X(0x74),  X(0x9D)},
    {PcKey::end,              X(0x4F),  X(0x4F),  X(0x75),  X(0x9F)},
    {PcKey::down,             X(0x50),  X(0x50),  X(0x91),  X(0xA0)},
    {PcKey::page_down,        X(0x51),  X(0x51),  X(0x76),  X(0xA1)},
    {PcKey::insert,           X(0x52),  X(0x52),  X(0x92),  X(0xA2)},
    {PcKey::del,              X(0x53),  X(0x53),  X(0x93),  X(0xA3)},
    {PcKey::pause,            PAUSE,    PAUSE,    BREAK,    PAUSE},
    {PcKey::scroll_lock,      NOTHING,  NOTHING,  BREAK,    NOTHING},
    {PcKey::a, T, T, B(1),  X(0x1E)}, {PcKey::b, T, T, B(2),  X(0x30)}, {PcKey::c, T, T, B(3),  X(0x2E)},
    {PcKey::d, T, T, B(4),  X(0x20)}, {PcKey::e, T, T, B(5),  X(0x12)}, {PcKey::f, T, T, B(6),  X(0x21)},
    {PcKey::g, T, T, B(7),  X(0x22)}, {PcKey::h, T, T, B(8),  X(0x23)}, {PcKey::i, T, T, B(9),  X(0x17)},
    {PcKey::j, T, T, B(10), X(0x24)}, {PcKey::k, T, T, B(11), X(0x25)}, {PcKey::l, T, T, B(12), X(0x26)},
    {PcKey::m, T, T, B(13), X(0x32)}, {PcKey::n, T, T, B(14), X(0x31)}, {PcKey::o, T, T, B(15), X(0x18)},
    {PcKey::p, T, T, B(16), X(0x19)}, {PcKey::q, T, T, B(17), X(0x10)}, {PcKey::r, T, T, B(18), X(0x13)},
    {PcKey::s, T, T, B(19), X(0x1F)}, {PcKey::t, T, T, B(20), X(0x14)}, {PcKey::u, T, T, B(21), X(0x16)},
    {PcKey::v, T, T, B(22), X(0x2F)}, {PcKey::w, T, T, B(23), X(0x11)}, {PcKey::x, T, T, B(24), X(0x2D)},
    {PcKey::y, T, T, B(25), X(0x15)}, {PcKey::z, T, T, B(26), X(0x2C)},
    {PcKey::digit_1, T, T, KEYLESS, X(0x78)}, {PcKey::digit_2, T, T, B(0),    X(0x79)},
    {PcKey::digit_3, T, T, KEYLESS, X(0x7A)}, {PcKey::digit_4, T, T, KEYLESS, X(0x7B)},
    {PcKey::digit_5, T, T, KEYLESS, X(0x7C)}, {PcKey::digit_6, T, T, B(30),   X(0x7D)},
    {PcKey::digit_7, T, T, KEYLESS, X(0x7E)}, {PcKey::digit_8, T, T, KEYLESS, X(0x7F)},
    {PcKey::digit_9, T, T, KEYLESS, X(0x80)}, {PcKey::digit_0, T, T, KEYLESS, X(0x81)},
    {PcKey::minus,         T, T, B(31),   X(0x82)},
    {PcKey::equals,        T, T, KEYLESS, X(0x83)},
    {PcKey::left_bracket,  T, T, B(27),   X(0x1A)},
    {PcKey::right_bracket, T, T, B(29),   X(0x1B)},
    {PcKey::backslash,     T, T, B(28),   X(0x2B)},
    {PcKey::semicolon,     T, T, KEYLESS, X(0x27)},
    {PcKey::quote,         T, T, KEYLESS, X(0x28)},
    {PcKey::backquote,     T, T, KEYLESS, X(0x29)},
    {PcKey::comma,         T, T, KEYLESS, X(0x33)},
    {PcKey::period,        T, T, KEYLESS, X(0x34)},
    {PcKey::slash,         T, T, KEYLESS, X(0x35)},
};
// clang-format on

// The table in the order of the keys, so that a key finds its row at once.
constexpr auto rows = [] {
    std::array<Row, std::size(table)> ordered{};
    for (const Row& row : table) ordered[static_cast<std::size_t>(row.key)] = row;
    return ordered;
}();
constexpr bool each_key_once() {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (static_cast<std::size_t>(rows[i].key) != i) return false;
    return rows.size() == static_cast<std::size_t>(PcKey::slash) + 1;
}
static_assert(each_key_once(), "every key has exactly one row");

KeyDown from(Gives gives) {
    switch (gives.what) {
        case Give::byte:
            return {KeyAction::key, Key::byte(gives.value)};
        case Give::scan:
            return {KeyAction::key, Key::extended(gives.value)};
        case Give::text:
            return {KeyAction::text, {}};
        case Give::pause:
            return {KeyAction::pause, {}};
        case Give::ctrl_break:
            return {KeyAction::ctrl_break, {}};
        case Give::full_screen:
            return {KeyAction::full_screen, {}};
        case Give::nothing:
            return {KeyAction::nothing, {}};
        case Give::keyless:
            break;
    }
    return {KeyAction::keyless, {}};
}

}  // namespace

// The clipboard's chords: the key with exactly Shift and Ctrl as given, without Alt.
struct Chord {
    PcKey key;
    bool shift;
    bool ctrl;
    KeyAction action;
};
constexpr Chord clipboard_keys[] = {
    {PcKey::insert, true, false, KeyAction::paste},
    {PcKey::v, true, true, KeyAction::paste},
    {PcKey::insert, false, true, KeyAction::copy},
    {PcKey::c, true, true, KeyAction::copy},
};

KeyDown pc_key_down(PcKey key, Modifiers modifiers) {
    if (!modifiers.alt)
        for (const Chord& chord : clipboard_keys)
            if (chord.key == key && chord.shift == modifiers.shift && chord.ctrl == modifiers.ctrl)
                return {chord.action, {}};
    const Row& row = rows[static_cast<std::size_t>(key)];
    if (modifiers.alt) return from(row.alt);
    if (modifiers.ctrl) return from(row.ctrl);
    if (modifiers.shift) return from(row.shift);
    return from(row.plain);
}

bool is_character_key(PcKey key) {
    return rows[static_cast<std::size_t>(key)].plain.what == Give::text;
}

}  // namespace console
