// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/linux/box_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon-names.h>

namespace console::xkb {

namespace {

struct Named {
    xkb_keysym_t symbol;
    BoxKey key;
};

// clang-format off
constexpr Named box_keys[] = {
    {XKB_KEY_Return, BoxKey::enter},      {XKB_KEY_KP_Enter, BoxKey::enter},
    {XKB_KEY_space, BoxKey::space},       {XKB_KEY_KP_Space, BoxKey::space},
    {XKB_KEY_Tab, BoxKey::tab},           {XKB_KEY_KP_Tab, BoxKey::tab},
    {XKB_KEY_ISO_Left_Tab, BoxKey::shift_tab},
    {XKB_KEY_Left, BoxKey::left},         {XKB_KEY_KP_Left, BoxKey::left},
    {XKB_KEY_Right, BoxKey::right},       {XKB_KEY_KP_Right, BoxKey::right},
    {XKB_KEY_Escape, BoxKey::escape},
};
// clang-format on

}  // namespace

BoxPress box_key(xkb_state* state, xkb_keycode_t key) {
    if (!state) return {};
    const xkb_keysym_t symbol = xkb_state_key_get_one_sym(state, key);
    for (const Named& row : box_keys) {
        if (row.symbol != symbol) continue;
        const bool shift =
            xkb_state_mod_name_is_active(state, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0;
        if (row.key == BoxKey::tab && shift) return {BoxKey::shift_tab, 0};
        return {row.key, 0};
    }
    const char32_t typed = xkb_keysym_to_utf32(symbol);
    if (typed > 32 && typed < 127) return {BoxKey::character, static_cast<char>(typed)};
    return {};
}

}  // namespace console::xkb
