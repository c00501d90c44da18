// The one place where the window system's keys become the runtime's keys.
#include "console/sdl/sdl_keys.h"

#include <array>

#include "console/code_page.h"

namespace console::sdl {

namespace {

// What one key gives alone, with Shift, with Ctrl and with Alt.
// `nothing` still ends a wait; `ignored` does not even do that (Scroll Lock).
enum class Give : std::uint8_t { nothing, ignored, byte, scan, text, pause, brk, full_screen };
struct Gives {
    Give what = Give::nothing;
    std::uint8_t value = 0;
};
constexpr Gives B(std::uint8_t b) {
    return {Give::byte, b};
}
constexpr Gives X(std::uint8_t scan) {
    return {Give::scan, scan};
}
constexpr Gives T{Give::text, 0};
constexpr Gives __{Give::nothing, 0};
constexpr Gives NO{Give::ignored, 0};
constexpr Gives PAUSE{Give::pause, 0};
constexpr Gives BREAK{Give::brk, 0};
constexpr Gives FULL{Give::full_screen, 0};

struct Row {
    SDL_Keycode key;
    Gives plain, shift, ctrl, alt;
};

// The scan codes are those of the PC keyboard's extended keys.
// clang-format off
constexpr Row table[] = {
    //  key             plain     shift     ctrl      alt
    {SDLK_RETURN,       B(13),    B(13),    B(10),    FULL},
    {SDLK_KP_ENTER,     B(13),    B(13),    B(10),    FULL},
    {SDLK_BACKSPACE,    B(8),     B(8),     B(127),   X(0x0E)},
    {SDLK_TAB,          B(9),     X(0x0F),  X(0x94),  X(0xA5)},
    {SDLK_ESCAPE,       B(27),    B(27),    B(27),    X(0x01)},
    {SDLK_SPACE,        T,        T,        B(32),    X(0x39)},
    {SDLK_F1,           X(0x3B),  X(0x54),  X(0x5E),  X(0x68)},
    {SDLK_F2,           X(0x3C),  X(0x55),  X(0x5F),  X(0x69)},
    {SDLK_F3,           X(0x3D),  X(0x56),  X(0x60),  X(0x6A)},
    {SDLK_F4,           X(0x3E),  X(0x57),  X(0x61),  X(0x6B)},
    {SDLK_F5,           X(0x3F),  X(0x58),  X(0x62),  X(0x6C)},
    {SDLK_F6,           X(0x40),  X(0x59),  X(0x63),  X(0x6D)},
    {SDLK_F7,           X(0x41),  X(0x5A),  X(0x64),  X(0x6E)},
    {SDLK_F8,           X(0x42),  X(0x5B),  X(0x65),  X(0x6F)},
    {SDLK_F9,           X(0x43),  X(0x5C),  X(0x66),  X(0x70)},
    {SDLK_F10,          X(0x44),  X(0x5D),  X(0x67),  X(0x71)},
    {SDLK_F11,          X(0x85),  X(0x87),  X(0x89),  X(0x8B)},
    {SDLK_F12,          X(0x86),  X(0x88),  X(0x8A),  X(0x8C)},
    {SDLK_HOME,         X(0x47),  X(0x47),  X(0x77),  X(0x97)},
    {SDLK_UP,           X(0x48),  X(0x48),  X(0x8D),  X(0x98)},
    {SDLK_PAGEUP,       X(0x49),  X(0x49),  X(0x84),  X(0x99)},
    {SDLK_LEFT,         X(0x4B),  X(0x4B),  X(0x73),  X(0x9B)},
    {SDLK_RIGHT,        X(0x4D),  X(0x4D),  X(0x74),  X(0x9D)},
    {SDLK_END,          X(0x4F),  X(0x4F),  X(0x75),  X(0x9F)},
    {SDLK_DOWN,         X(0x50),  X(0x50),  X(0x91),  X(0xA0)},
    {SDLK_PAGEDOWN,     X(0x51),  X(0x51),  X(0x76),  X(0xA1)},
    {SDLK_INSERT,       X(0x52),  X(0x52),  X(0x92),  X(0xA2)},
    {SDLK_DELETE,       X(0x53),  X(0x53),  X(0x93),  X(0xA3)},
    {SDLK_PAUSE,        PAUSE,    PAUSE,    BREAK,    PAUSE},
    {SDLK_SCROLLLOCK,   NO,       NO,       BREAK,    NO},
    {SDLK_a, T, T, B(1),  X(0x1E)}, {SDLK_b, T, T, B(2),  X(0x30)}, {SDLK_c, T, T, B(3),  X(0x2E)},
    {SDLK_d, T, T, B(4),  X(0x20)}, {SDLK_e, T, T, B(5),  X(0x12)}, {SDLK_f, T, T, B(6),  X(0x21)},
    {SDLK_g, T, T, B(7),  X(0x22)}, {SDLK_h, T, T, B(8),  X(0x23)}, {SDLK_i, T, T, B(9),  X(0x17)},
    {SDLK_j, T, T, B(10), X(0x24)}, {SDLK_k, T, T, B(11), X(0x25)}, {SDLK_l, T, T, B(12), X(0x26)},
    {SDLK_m, T, T, B(13), X(0x32)}, {SDLK_n, T, T, B(14), X(0x31)}, {SDLK_o, T, T, B(15), X(0x18)},
    {SDLK_p, T, T, B(16), X(0x19)}, {SDLK_q, T, T, B(17), X(0x10)}, {SDLK_r, T, T, B(18), X(0x13)},
    {SDLK_s, T, T, B(19), X(0x1F)}, {SDLK_t, T, T, B(20), X(0x14)}, {SDLK_u, T, T, B(21), X(0x16)},
    {SDLK_v, T, T, B(22), X(0x2F)}, {SDLK_w, T, T, B(23), X(0x11)}, {SDLK_x, T, T, B(24), X(0x2D)},
    {SDLK_y, T, T, B(25), X(0x15)}, {SDLK_z, T, T, B(26), X(0x2C)},
    {SDLK_1, T, T, __,    X(0x78)}, {SDLK_2, T, T, B(0),  X(0x79)}, {SDLK_3, T, T, __,    X(0x7A)},
    {SDLK_4, T, T, __,    X(0x7B)}, {SDLK_5, T, T, __,    X(0x7C)}, {SDLK_6, T, T, B(30), X(0x7D)},
    {SDLK_7, T, T, __,    X(0x7E)}, {SDLK_8, T, T, __,    X(0x7F)}, {SDLK_9, T, T, __,    X(0x80)},
    {SDLK_0, T, T, __,    X(0x81)},
    {SDLK_MINUS,        T, T, B(31),  X(0x82)},
    {SDLK_EQUALS,       T, T, __,     X(0x83)},
    {SDLK_LEFTBRACKET,  T, T, B(27),  X(0x1A)},
    {SDLK_RIGHTBRACKET, T, T, B(29),  X(0x1B)},
    {SDLK_BACKSLASH,    T, T, B(28),  X(0x2B)},
    {SDLK_SEMICOLON,    T, T, __,     X(0x27)},
    {SDLK_QUOTE,        T, T, __,     X(0x28)},
    {SDLK_BACKQUOTE,    T, T, __,     X(0x29)},
    {SDLK_COMMA,        T, T, __,     X(0x33)},
    {SDLK_PERIOD,       T, T, __,     X(0x34)},
    {SDLK_SLASH,        T, T, __,     X(0x35)},
};

// The keypad gives digits while Num Lock is on and acts as the cursor keys while it is off.
struct KeypadRow {
    SDL_Keycode key;
    SDL_Keycode without_num_lock;
};
constexpr KeypadRow keypad[] = {
    {SDLK_KP_0, SDLK_INSERT}, {SDLK_KP_1, SDLK_END},    {SDLK_KP_2, SDLK_DOWN},
    {SDLK_KP_3, SDLK_PAGEDOWN}, {SDLK_KP_4, SDLK_LEFT}, {SDLK_KP_5, SDLK_UNKNOWN},
    {SDLK_KP_6, SDLK_RIGHT},  {SDLK_KP_7, SDLK_HOME},   {SDLK_KP_8, SDLK_UP},
    {SDLK_KP_9, SDLK_PAGEUP}, {SDLK_KP_PERIOD, SDLK_DELETE},
};

constexpr SDL_Keycode lone_keys[] = {
    SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL, SDLK_RCTRL, SDLK_LALT,
    SDLK_RALT,   SDLK_LGUI,   SDLK_RGUI,  SDLK_MODE,  SDLK_APPLICATION,
};
// clang-format on

bool alt_gr(Uint16 modifiers) {
    // AltGr arrives as the right Alt (or the mode switch); Ctrl+Alt stands for it too.
    return (modifiers & (KMOD_RALT | KMOD_MODE)) ||
           ((modifiers & KMOD_CTRL) && (modifiers & KMOD_LALT));
}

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
        case Give::brk:
            return {KeyAction::brk, {}};
        case Give::full_screen:
            return {KeyAction::full_screen, {}};
        case Give::ignored:
            return {KeyAction::none, {}};
        case Give::nothing:
            break;
    }
    return {KeyAction::other, {}};
}

}  // namespace

KeyDown translate_key_down(SDL_Keycode key, Uint16 modifiers) {
    if (key == SDLK_CAPSLOCK)
        return {(modifiers & KMOD_CAPS) ? KeyAction::other : KeyAction::none, {}};
    if (key == SDLK_NUMLOCKCLEAR)
        return {(modifiers & KMOD_NUM) ? KeyAction::other : KeyAction::none, {}};
    for (const SDL_Keycode lone : lone_keys)
        if (key == lone) return {KeyAction::other, {}};
    for (const KeypadRow& row : keypad) {
        if (row.key != key) continue;
        if (modifiers & KMOD_NUM) return {KeyAction::text, {}};
        key = row.without_num_lock;
        break;
    }
    for (const Row& row : table) {
        if (row.key != key) continue;
        const bool character_key = row.plain.what == Give::text;
        if (character_key && alt_gr(modifiers)) return {KeyAction::text, {}};
        if (modifiers & KMOD_ALT) return from(row.alt);
        if (modifiers & KMOD_CTRL) return from(row.ctrl);
        if (modifiers & KMOD_SHIFT) return from(row.shift);
        return from(row.plain);
    }
    // Any other key with a character of its own (the keypad's operators, the letters of other
    // layouts) gives it as text unless Ctrl or Alt is held.
    const bool printable = key >= 32 && key < SDLK_SCANCODE_MASK && key != SDLK_DELETE;
    if (printable && (alt_gr(modifiers) || !(modifiers & (KMOD_CTRL | KMOD_ALT))))
        return {KeyAction::text, {}};
    if (key == SDLK_KP_DIVIDE || key == SDLK_KP_MULTIPLY || key == SDLK_KP_MINUS ||
        key == SDLK_KP_PLUS)
        return {(modifiers & (KMOD_CTRL | KMOD_ALT)) ? KeyAction::other : KeyAction::text, {}};
    return {KeyAction::other, {}};
}

Text translate_text(const char* utf8, Uint16 modifiers) {
    if (!alt_gr(modifiers) && (modifiers & (KMOD_CTRL | KMOD_LALT))) return {};
    return windows_1252_from_utf8(utf8);
}

}  // namespace console::sdl
