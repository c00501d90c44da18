// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <optional>
#include <string>

#include "console/hosts/linux/key_hand_over.h"
#include "console/model/pc_keys.h"

namespace console::xkb {

// What the Linux hosts' keys mean to the runtime, asked of xkbcommon: the window system hands
// over its keymap and the keyboard's modifier state as they change, and each key-down by its
// keycode; the keyboard answers with the one press for the runtime (KeyAction::key, keyless,
// pause, ctrl_break, full_screen or nothing, never text).
//
// - A key of the PC keyboard's table (Enter, the arrows, F1 to F12, a letter with Ctrl or Alt
//   ...) gives what the table says for the modifiers held. Letters, digits and punctuation are
//   named by what their key types alone (or, where that is no such key, with Shift: the digits
//   of an AZERTY layout), so Ctrl and Alt follow the layout as they do on Windows.
// - Any other key that types a character gives the character's Windows-1252 byte ('?' for a
//   character without one); dead keys and compose sequences go through the locale's compose
//   table first. With Ctrl or Alt held the character is given only when the key's level needed
//   the level-3 modifier (AltGr), which xkbcommon reports as consumed; otherwise it is the
//   table's key, or a keyless press.
// - Shift, Ctrl, Alt and the other modifiers alone are keyless presses; Caps Lock and Num Lock
//   are keyless when they switch on and nothing when they switch off, as the keyboard's state
//   had them before the press.
//
// X11 feeds it from libxkbcommon-x11 (the keymap and state read from the server, StateNotify's
// masks); Wayland from wl_keyboard's keymap and modifiers events. One thread uses it.
class Keyboard {
public:
    // Dead keys and compose sequences follow the compose table of `locale` (see
    // compose_locale()); no table leaves dead keys keyless.
    explicit Keyboard(const std::string& locale);
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // The context the window system's keymaps are compiled in.
    xkb_context* context() const { return context_; }

    // Takes the keymap, and the keyboard's state where the window system made one (X11: read
    // from the server); with no state a fresh one is made. Both are referenced, not adopted:
    // the caller unreferences its own. A pending compose sequence is dropped.
    void use_keymap(xkb_keymap* keymap, xkb_state* state = nullptr);
    // A new keymap while keys come (the window system's keymap or keyboard changed): the
    // modifiers and layout the keyboard has now carry over, as they stand after the events
    // already handled, not as the window system has them by the time it is asked.
    void replace_keymap(xkb_keymap* keymap);
    bool has_keymap() const { return state_ != nullptr; }

    // The modifiers and layout group as the window system reports them after each change.
    void update_modifiers(xkb_mod_mask_t depressed, xkb_mod_mask_t latched, xkb_mod_mask_t locked,
                          xkb_layout_index_t depressed_group, xkb_layout_index_t latched_group,
                          xkb_layout_index_t locked_group);

    // A key-down; `repeat` when it is the key's auto-repeat. Alt+Enter, Pause, Ctrl+Break and
    // the clipboard's keys act once however long they are held; a repeat gives nothing for
    // them.
    KeyDown key_down(xkb_keycode_t key, bool repeat = false);

    // A key press or release as a screen reader's registry hears it, read in the keyboard's
    // state as it is now (before the key's own change to it): the keysym, the modifiers, the
    // character a printable key types or else the keysym's name; `time` is the event's (0 is
    // made 1: the registry's listeners tell events apart by it).
    linux_hosts::DeviceEvent device_event(xkb_keycode_t key, bool pressed,
                                          std::uint32_t time) const;

    // Reads the compose table, which takes a few milliseconds: a host calls it once its window
    // shows, before the first key; a character key reads it otherwise.
    void load_compose();

    // Whether the keymap lets the key repeat while held (for a host that repeats keys itself).
    bool repeats(xkb_keycode_t key) const;

    // The window lost the keyboard: a compose sequence in progress ends without a character.
    void focus_lost();

private:
    KeyDown character_key(xkb_keycode_t key, xkb_keysym_t symbol, Modifiers held);
    std::optional<PcKey> table_key(xkb_keycode_t key) const;
    // The character the key types, through the compose table; none for a dead key.
    std::optional<char32_t> typed(xkb_keysym_t symbol);
    bool consumes_level3(xkb_keycode_t key) const;
    bool active(xkb_mod_index_t modifier) const;

    std::string locale_;
    bool compose_loaded_ = false;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    xkb_compose_table* compose_table_ = nullptr;
    xkb_compose_state* compose_ = nullptr;
    xkb_mod_index_t shift_ = XKB_MOD_INVALID;
    xkb_mod_index_t caps_ = XKB_MOD_INVALID;
    xkb_mod_index_t ctrl_ = XKB_MOD_INVALID;
    xkb_mod_index_t alt_ = XKB_MOD_INVALID;
    xkb_mod_index_t num_ = XKB_MOD_INVALID;
    xkb_mod_index_t level3_ = XKB_MOD_INVALID;
};

// The locale whose compose table applies, as the C library picks it for characters: the first
// of LC_ALL, LC_CTYPE and LANG that is set and not empty (null where unset), else "C".
std::string compose_locale(const char* lc_all, const char* lc_ctype, const char* lang);

}  // namespace console::xkb
