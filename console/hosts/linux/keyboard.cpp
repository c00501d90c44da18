// SPDX-License-Identifier: GPL-2.0-or-later
// The one place where the Linux hosts' keys become the PC keyboard's keys.
#include "console/hosts/linux/keyboard.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon-names.h>

#include <optional>

#include "console/model/code_page.h"
#include "console/model/screen_text.h"

namespace console::xkb {

namespace {

struct Named {
    xkb_keysym_t symbol;
    PcKey key;
};

// The keys that type no character, by what they give now: the keypad's cursor keys come with
// Num Lock off, its digits (characters) with it on.
// clang-format off
constexpr Named named_keys[] = {
    {XKB_KEY_Return, PcKey::enter},        {XKB_KEY_KP_Enter, PcKey::enter},
    {XKB_KEY_BackSpace, PcKey::backspace}, {XKB_KEY_Tab, PcKey::tab},
    {XKB_KEY_ISO_Left_Tab, PcKey::tab},    {XKB_KEY_Escape, PcKey::escape},
    {XKB_KEY_F1, PcKey::f1},   {XKB_KEY_F2, PcKey::f2},   {XKB_KEY_F3, PcKey::f3},
    {XKB_KEY_F4, PcKey::f4},   {XKB_KEY_F5, PcKey::f5},   {XKB_KEY_F6, PcKey::f6},
    {XKB_KEY_F7, PcKey::f7},   {XKB_KEY_F8, PcKey::f8},   {XKB_KEY_F9, PcKey::f9},
    {XKB_KEY_F10, PcKey::f10}, {XKB_KEY_F11, PcKey::f11}, {XKB_KEY_F12, PcKey::f12},
    {XKB_KEY_Home, PcKey::home},           {XKB_KEY_KP_Home, PcKey::home},
    {XKB_KEY_Up, PcKey::up},               {XKB_KEY_KP_Up, PcKey::up},
    {XKB_KEY_Prior, PcKey::page_up},       {XKB_KEY_KP_Prior, PcKey::page_up},
    {XKB_KEY_Left, PcKey::left},           {XKB_KEY_KP_Left, PcKey::left},
    {XKB_KEY_Right, PcKey::right},         {XKB_KEY_KP_Right, PcKey::right},
    {XKB_KEY_End, PcKey::end},             {XKB_KEY_KP_End, PcKey::end},
    {XKB_KEY_Down, PcKey::down},           {XKB_KEY_KP_Down, PcKey::down},
    {XKB_KEY_Next, PcKey::page_down},      {XKB_KEY_KP_Next, PcKey::page_down},
    {XKB_KEY_Insert, PcKey::insert},       {XKB_KEY_KP_Insert, PcKey::insert},
    {XKB_KEY_Delete, PcKey::del},          {XKB_KEY_KP_Delete, PcKey::del},
    {XKB_KEY_Pause, PcKey::pause},         {XKB_KEY_Scroll_Lock, PcKey::scroll_lock},
};

// The character keys of the PC keyboard, by what the key types alone.
constexpr Named character_keys[] = {
    {XKB_KEY_a, PcKey::a}, {XKB_KEY_b, PcKey::b}, {XKB_KEY_c, PcKey::c}, {XKB_KEY_d, PcKey::d},
    {XKB_KEY_e, PcKey::e}, {XKB_KEY_f, PcKey::f}, {XKB_KEY_g, PcKey::g}, {XKB_KEY_h, PcKey::h},
    {XKB_KEY_i, PcKey::i}, {XKB_KEY_j, PcKey::j}, {XKB_KEY_k, PcKey::k}, {XKB_KEY_l, PcKey::l},
    {XKB_KEY_m, PcKey::m}, {XKB_KEY_n, PcKey::n}, {XKB_KEY_o, PcKey::o}, {XKB_KEY_p, PcKey::p},
    {XKB_KEY_q, PcKey::q}, {XKB_KEY_r, PcKey::r}, {XKB_KEY_s, PcKey::s}, {XKB_KEY_t, PcKey::t},
    {XKB_KEY_u, PcKey::u}, {XKB_KEY_v, PcKey::v}, {XKB_KEY_w, PcKey::w}, {XKB_KEY_x, PcKey::x},
    {XKB_KEY_y, PcKey::y}, {XKB_KEY_z, PcKey::z},
    {XKB_KEY_1, PcKey::digit_1}, {XKB_KEY_2, PcKey::digit_2}, {XKB_KEY_3, PcKey::digit_3},
    {XKB_KEY_4, PcKey::digit_4}, {XKB_KEY_5, PcKey::digit_5}, {XKB_KEY_6, PcKey::digit_6},
    {XKB_KEY_7, PcKey::digit_7}, {XKB_KEY_8, PcKey::digit_8}, {XKB_KEY_9, PcKey::digit_9},
    {XKB_KEY_0, PcKey::digit_0},
    {XKB_KEY_minus, PcKey::minus},               {XKB_KEY_equal, PcKey::equals},
    {XKB_KEY_bracketleft, PcKey::left_bracket},  {XKB_KEY_bracketright, PcKey::right_bracket},
    {XKB_KEY_backslash, PcKey::backslash},       {XKB_KEY_semicolon, PcKey::semicolon},
    {XKB_KEY_apostrophe, PcKey::quote},          {XKB_KEY_grave, PcKey::backquote},
    {XKB_KEY_comma, PcKey::comma},               {XKB_KEY_period, PcKey::period},
    {XKB_KEY_slash, PcKey::slash},               {XKB_KEY_space, PcKey::space},
};
// clang-format on

template <std::size_t N>
std::optional<PcKey> find(const Named (&table)[N], xkb_keysym_t symbol) {
    for (const Named& row : table)
        if (row.symbol == symbol) return row.key;
    return std::nullopt;
}

constexpr KeyDown keyless{KeyAction::keyless, {}};
constexpr KeyDown nothing{KeyAction::nothing, {}};

bool acts_once(const KeyDown& down) {
    return down.action == KeyAction::full_screen || down.action == KeyAction::pause ||
           down.action == KeyAction::ctrl_break || down.action == KeyAction::paste ||
           down.action == KeyAction::copy;
}

}  // namespace

std::string compose_locale(const char* lc_all, const char* lc_ctype, const char* lang) {
    for (const char* name : {lc_all, lc_ctype, lang})
        if (name && *name) return name;
    return "C";
}

Keyboard::Keyboard(const std::string& locale)
    : locale_(locale), context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}

void Keyboard::load_compose() {
    if (compose_loaded_ || !context_) return;
    compose_loaded_ = true;
    compose_table_ =
        xkb_compose_table_new_from_locale(context_, locale_.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (compose_table_)
        compose_ = xkb_compose_state_new(compose_table_, XKB_COMPOSE_STATE_NO_FLAGS);
}

Keyboard::~Keyboard() {
    xkb_compose_state_unref(compose_);
    xkb_compose_table_unref(compose_table_);
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

void Keyboard::use_keymap(xkb_keymap* keymap, xkb_state* state) {
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    keymap_ = xkb_keymap_ref(keymap);
    state_ = state ? xkb_state_ref(state) : xkb_state_new(keymap_);
    shift_ = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_SHIFT);
    caps_ = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_CAPS);
    ctrl_ = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_CTRL);
    alt_ = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_ALT);
    num_ = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_NUM);
    // The layouts put the level-3 modifier (AltGr's LevelThree) on Mod5, and xkbcommon tells
    // what a key consumed in real modifiers.
    level3_ = xkb_keymap_mod_get_index(keymap_, "Mod5");
    if (compose_) xkb_compose_state_reset(compose_);
}

void Keyboard::replace_keymap(xkb_keymap* keymap) {
    if (!state_) {
        use_keymap(keymap);
        return;
    }
    // The real modifiers (the first eight) mean the same in every keymap.
    constexpr xkb_mod_mask_t real = 0xFF;
    const xkb_mod_mask_t depressed = xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED);
    const xkb_mod_mask_t latched = xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED);
    const xkb_mod_mask_t locked = xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED);
    const xkb_layout_index_t depressed_group =
        xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_DEPRESSED);
    const xkb_layout_index_t latched_group =
        xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_LATCHED);
    const xkb_layout_index_t locked_group =
        xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_LOCKED);
    use_keymap(keymap);
    update_modifiers(depressed & real, latched & real, locked & real, depressed_group,
                     latched_group, locked_group);
}

void Keyboard::update_modifiers(xkb_mod_mask_t depressed, xkb_mod_mask_t latched,
                                xkb_mod_mask_t locked, xkb_layout_index_t depressed_group,
                                xkb_layout_index_t latched_group, xkb_layout_index_t locked_group) {
    if (!state_) return;
    xkb_state_update_mask(state_, depressed, latched, locked, depressed_group, latched_group,
                          locked_group);
}

bool Keyboard::active(xkb_mod_index_t modifier) const {
    return modifier != XKB_MOD_INVALID &&
           xkb_state_mod_index_is_active(state_, modifier, XKB_STATE_MODS_EFFECTIVE) > 0;
}

bool Keyboard::consumes_level3(xkb_keycode_t key) const {
    // xkbcommon counts a modifier of the key's type as consumed whether it is held or not.
    return active(level3_) &&
           xkb_state_mod_index_is_consumed2(state_, key, level3_, XKB_CONSUMED_MODE_XKB) > 0;
}

KeyDown Keyboard::key_down(xkb_keycode_t key, bool repeat) {
    if (!state_) return keyless;
    const xkb_keysym_t symbol = xkb_state_key_get_one_sym(state_, key);
    // A lock's press switches it on when it was off before; the state changes after the press.
    const auto lock_key = [&](xkb_mod_index_t lock) {
        const bool was_on = lock != XKB_MOD_INVALID &&
                            xkb_state_mod_index_is_active(state_, lock, XKB_STATE_MODS_LOCKED) > 0;
        return repeat || was_on ? nothing : keyless;
    };
    if (symbol == XKB_KEY_Caps_Lock) return lock_key(caps_);
    if (symbol == XKB_KEY_Num_Lock) return lock_key(num_);
    const Modifiers held{active(shift_), active(ctrl_), active(alt_)};
    KeyDown down;
    if (symbol == XKB_KEY_Break)  // Ctrl+Pause, as the keymaps name it.
        down = {KeyAction::ctrl_break, {}};
    else if (const std::optional<PcKey> named = find(named_keys, symbol))
        down = pc_key_down(*named, held);
    else
        down = character_key(key, symbol, held);
    if (repeat && acts_once(down)) return nothing;
    return down;
}

std::optional<PcKey> Keyboard::table_key(xkb_keycode_t key) const {
    // The key as its layout names it when typed alone, or else with Shift.
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state_, key);
    for (xkb_level_index_t level = 0; level < 2; ++level) {
        const xkb_keysym_t* symbols = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap_, key, layout, level, &symbols) != 1) continue;
        if (const auto pc_key = find(character_keys, xkb_keysym_to_lower(symbols[0])))
            return pc_key;
    }
    return std::nullopt;
}

KeyDown Keyboard::character_key(xkb_keycode_t key, xkb_keysym_t symbol, Modifiers held) {
    if ((held.ctrl || held.alt) && !consumes_level3(key)) {
        // Ctrl+minus is byte 31, Alt+A a two-byte key; a key the table does not know gives
        // none.
        const std::optional<PcKey> pc_key = table_key(key);
        return pc_key ? pc_key_down(*pc_key, held) : keyless;
    }
    const std::optional<char32_t> character = typed(symbol);
    if (!character) return keyless;
    return {KeyAction::key, Key::byte(to_windows_1252(*character))};
}

std::optional<char32_t> Keyboard::typed(xkb_keysym_t symbol) {
    const auto own = [](xkb_keysym_t s) -> std::optional<char32_t> {
        const char32_t c = xkb_keysym_to_utf32(s);
        if (c == 0) return std::nullopt;
        return c;
    };
    load_compose();
    if (!compose_ || xkb_compose_state_feed(compose_, symbol) == XKB_COMPOSE_FEED_IGNORED)
        return own(symbol);
    switch (xkb_compose_state_get_status(compose_)) {
        case XKB_COMPOSE_NOTHING:
            return own(symbol);
        case XKB_COMPOSE_COMPOSING:
            return std::nullopt;  // A dead key, or a compose sequence under way.
        case XKB_COMPOSE_CANCELLED:
            xkb_compose_state_reset(compose_);
            return std::nullopt;
        case XKB_COMPOSE_COMPOSED:
            break;
    }
    std::optional<char32_t> result = own(xkb_compose_state_get_one_sym(compose_));
    if (!result) {
        // A sequence that gives a string: its first character.
        char utf8[64] = {};
        xkb_compose_state_get_utf8(compose_, utf8, sizeof utf8);
        const std::string bytes = windows_1252_from_utf8(utf8);
        if (!bytes.empty()) result = from_windows_1252(static_cast<std::uint8_t>(bytes[0]));
    }
    xkb_compose_state_reset(compose_);
    return result;
}

linux_hosts::DeviceEvent Keyboard::device_event(xkb_keycode_t key, bool pressed,
                                                std::uint32_t time) const {
    linux_hosts::DeviceEvent event;
    event.pressed = pressed;
    event.keycode = static_cast<std::int32_t>(key);
    event.time = static_cast<std::int32_t>(time == 0 ? 1 : time);
    if (!state_) return event;
    const xkb_keysym_t symbol = xkb_state_key_get_one_sym(state_, key);
    event.keysym = static_cast<std::int32_t>(symbol);
    // The real modifiers, the first eight, are X11's Shift, Lock, Control and Mod1 to Mod5.
    event.modifiers = static_cast<std::int32_t>(
        xkb_state_serialize_mods(state_, XKB_STATE_MODS_EFFECTIVE) & 0xFF);
    const char32_t character = xkb_keysym_to_utf32(symbol);
    const bool control = character < 0x20 || (character >= 0x7F && character < 0xA0);
    event.is_text = character != 0 && !control;
    if (event.is_text && character != U' ') {
        event.text = utf8_of(std::u32string(1, character));
    } else {
        char name[64] = {};
        xkb_keysym_get_name(symbol, name, sizeof name);
        event.text = name;
    }
    return event;
}

bool Keyboard::repeats(xkb_keycode_t key) const {
    return keymap_ && xkb_keymap_key_repeats(keymap_, key) > 0;
}

void Keyboard::focus_lost() {
    if (compose_) xkb_compose_state_reset(compose_);
}

}  // namespace console::xkb
