// SPDX-License-Identifier: GPL-2.0-or-later
// The one place where SDL's keys become the PC keyboard's keys.
#include "console/hosts/sdl/sdl_keys.h"

#include <optional>

namespace console::sdl {

namespace {

struct Named {
    SDL_Keycode sdl;
    PcKey key;
};

// clang-format off
constexpr Named names[] = {
    {SDLK_RETURN, PcKey::enter},       {SDLK_KP_ENTER, PcKey::enter},
    {SDLK_BACKSPACE, PcKey::backspace}, {SDLK_TAB, PcKey::tab},
    {SDLK_ESCAPE, PcKey::escape},      {SDLK_SPACE, PcKey::space},
    {SDLK_F1, PcKey::f1},   {SDLK_F2, PcKey::f2},   {SDLK_F3, PcKey::f3},   {SDLK_F4, PcKey::f4},
    {SDLK_F5, PcKey::f5},   {SDLK_F6, PcKey::f6},   {SDLK_F7, PcKey::f7},   {SDLK_F8, PcKey::f8},
    {SDLK_F9, PcKey::f9},   {SDLK_F10, PcKey::f10}, {SDLK_F11, PcKey::f11}, {SDLK_F12, PcKey::f12},
    {SDLK_HOME, PcKey::home},          {SDLK_UP, PcKey::up},
    {SDLK_PAGEUP, PcKey::page_up},     {SDLK_LEFT, PcKey::left},
    {SDLK_RIGHT, PcKey::right},        {SDLK_END, PcKey::end},
    {SDLK_DOWN, PcKey::down},          {SDLK_PAGEDOWN, PcKey::page_down},
    {SDLK_INSERT, PcKey::insert},      {SDLK_DELETE, PcKey::del},
    {SDLK_PAUSE, PcKey::pause},        {SDLK_SCROLLLOCK, PcKey::scroll_lock},
    {SDLK_a, PcKey::a}, {SDLK_b, PcKey::b}, {SDLK_c, PcKey::c}, {SDLK_d, PcKey::d},
    {SDLK_e, PcKey::e}, {SDLK_f, PcKey::f}, {SDLK_g, PcKey::g}, {SDLK_h, PcKey::h},
    {SDLK_i, PcKey::i}, {SDLK_j, PcKey::j}, {SDLK_k, PcKey::k}, {SDLK_l, PcKey::l},
    {SDLK_m, PcKey::m}, {SDLK_n, PcKey::n}, {SDLK_o, PcKey::o}, {SDLK_p, PcKey::p},
    {SDLK_q, PcKey::q}, {SDLK_r, PcKey::r}, {SDLK_s, PcKey::s}, {SDLK_t, PcKey::t},
    {SDLK_u, PcKey::u}, {SDLK_v, PcKey::v}, {SDLK_w, PcKey::w}, {SDLK_x, PcKey::x},
    {SDLK_y, PcKey::y}, {SDLK_z, PcKey::z},
    {SDLK_1, PcKey::digit_1}, {SDLK_2, PcKey::digit_2}, {SDLK_3, PcKey::digit_3},
    {SDLK_4, PcKey::digit_4}, {SDLK_5, PcKey::digit_5}, {SDLK_6, PcKey::digit_6},
    {SDLK_7, PcKey::digit_7}, {SDLK_8, PcKey::digit_8}, {SDLK_9, PcKey::digit_9},
    {SDLK_0, PcKey::digit_0},
    {SDLK_MINUS, PcKey::minus},               {SDLK_EQUALS, PcKey::equals},
    {SDLK_LEFTBRACKET, PcKey::left_bracket},  {SDLK_RIGHTBRACKET, PcKey::right_bracket},
    {SDLK_BACKSLASH, PcKey::backslash},       {SDLK_SEMICOLON, PcKey::semicolon},
    {SDLK_QUOTE, PcKey::quote},               {SDLK_BACKQUOTE, PcKey::backquote},
    {SDLK_COMMA, PcKey::comma},               {SDLK_PERIOD, PcKey::period},
    {SDLK_SLASH, PcKey::slash},
};

// The keypad gives digits while Num Lock is on and acts as the cursor keys while it is off.
struct KeypadRow {
    SDL_Keycode key;
    std::optional<PcKey> without_num_lock;
};
constexpr KeypadRow keypad[] = {
    {SDLK_KP_0, PcKey::insert},  {SDLK_KP_1, PcKey::end},  {SDLK_KP_2, PcKey::down},
    {SDLK_KP_3, PcKey::page_down}, {SDLK_KP_4, PcKey::left}, {SDLK_KP_5, std::nullopt},
    {SDLK_KP_6, PcKey::right},   {SDLK_KP_7, PcKey::home}, {SDLK_KP_8, PcKey::up},
    {SDLK_KP_9, PcKey::page_up}, {SDLK_KP_PERIOD, PcKey::del},
};

constexpr SDL_Keycode lone_keys[] = {
    SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL, SDLK_RCTRL, SDLK_LALT,
    SDLK_RALT,   SDLK_LGUI,   SDLK_RGUI,  SDLK_MODE,  SDLK_APPLICATION,
};
// clang-format on

Modifiers held(Uint16 modifiers) {
    return {(modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CTRL) != 0,
            (modifiers & KMOD_ALT) != 0};
}

std::optional<PcKey> named(SDL_Keycode key) {
    for (const Named& name : names)
        if (name.sdl == key) return name.key;
    return std::nullopt;
}

}  // namespace

bool is_modifier_key(SDL_Keycode key) {
    for (const SDL_Keycode lone : lone_keys)
        if (key == lone && key != SDLK_APPLICATION) return true;
    return false;
}

SdlKeyDown translate_key_down(SDL_Keycode key, Uint16 modifiers) {
    const KeyDown other{KeyAction::keyless, {}};
    const bool ctrl_or_alt = (modifiers & (KMOD_CTRL | KMOD_ALT)) != 0;
    if (key == SDLK_CAPSLOCK)
        return {{(modifiers & KMOD_CAPS) ? KeyAction::keyless : KeyAction::nothing, {}}};
    if (key == SDLK_NUMLOCKCLEAR)
        return {{(modifiers & KMOD_NUM) ? KeyAction::keyless : KeyAction::nothing, {}}};
    for (const SDL_Keycode lone : lone_keys)
        if (key == lone) return {other};
    std::optional<PcKey> pc_key = named(key);
    for (const KeypadRow& row : keypad) {
        if (row.key != key) continue;
        if (modifiers & KMOD_NUM) return {other, true};
        if (!row.without_num_lock) return {other};
        pc_key = row.without_num_lock;
        break;
    }
    if (pc_key) {
        if (!is_character_key(*pc_key)) return {pc_key_down(*pc_key, held(modifiers))};
        // Ctrl+minus is byte 31, Alt+A a two-byte key, unless AltGr's text makes a character.
        return {ctrl_or_alt ? pc_key_down(*pc_key, held(modifiers)) : other, true};
    }
    // Any other key with a character of its own (the keypad's operators, the letters of other
    // layouts) gives it as text.
    const bool printable = key >= 32 && key < SDLK_SCANCODE_MASK && key != SDLK_DELETE;
    if (printable || key == SDLK_KP_DIVIDE || key == SDLK_KP_MULTIPLY || key == SDLK_KP_MINUS ||
        key == SDLK_KP_PLUS)
        return {other, true};
    return {other};
}

}  // namespace console::sdl
