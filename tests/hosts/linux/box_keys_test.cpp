// SPDX-License-Identifier: GPL-2.0-or-later
// What a key means to a message box, on real keymaps compiled from their names.
#include "console/hosts/linux/box_keys.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-names.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using console::BoxKey;
using console::xkb::box_key;
using console::xkb::BoxPress;

// A layout's keymap and a state with some keys held, by their names in the keymap.
class Held {
public:
    Held(const char* layout, const std::vector<const char*>& held) {
        context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        const xkb_rule_names names{"evdev", "pc105", layout, "", ""};
        keymap_ = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (!keymap_) throw std::runtime_error(std::string("no keymap for ") + layout);
        state_ = xkb_state_new(keymap_);
        for (const char* key : held) xkb_state_update_key(state_, code(key), XKB_KEY_DOWN);
    }
    ~Held() {
        xkb_state_unref(state_);
        xkb_keymap_unref(keymap_);
        xkb_context_unref(context_);
    }
    xkb_keycode_t code(const char* name) const {
        const xkb_keycode_t key = xkb_keymap_key_by_name(keymap_, name);
        if (key == XKB_KEYCODE_INVALID) throw std::runtime_error(std::string("no key ") + name);
        return key;
    }
    xkb_state* state() const { return state_; }

private:
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
};

TEST(BoxKeys, NameTheKeysABoxTellsApart) {
    struct Row {
        const char* what;
        const char* layout;
        std::vector<const char*> held;
        const char* key;
        BoxPress expected;
    };
    const Row rows[] = {
        {"Enter", "us", {}, "RTRN", {BoxKey::enter, 0}},
        {"the keypad's Enter", "us", {}, "KPEN", {BoxKey::enter, 0}},
        {"Space", "us", {}, "SPCE", {BoxKey::space, 0}},
        {"Tab", "us", {}, "TAB", {BoxKey::tab, 0}},
        {"Shift+Tab", "us", {"LFSH"}, "TAB", {BoxKey::shift_tab, 0}},
        {"Left", "us", {}, "LEFT", {BoxKey::left, 0}},
        {"Right", "us", {}, "RGHT", {BoxKey::right, 0}},
        {"Escape", "us", {}, "ESC", {BoxKey::escape, 0}},
        {"Y", "us", {}, "AD06", {BoxKey::character, 'y'}},
        {"Shift+N", "us", {"LFSH"}, "AB06", {BoxKey::character, 'N'}},
        {"Y on a German layout, where Z is on the US key",
         "de",
         {},
         "AB01",
         {BoxKey::character, 'y'}},
        {"a letter beyond ASCII", "de", {}, "AC10", {BoxKey::other, 0}},
        {"Shift alone", "us", {}, "LFSH", {BoxKey::other, 0}},
        {"F1", "us", {}, "FK01", {BoxKey::other, 0}},
    };
    for (const Row& row : rows) {
        const Held keyboard(row.layout, row.held);
        EXPECT_EQ(row.expected, box_key(keyboard.state(), keyboard.code(row.key))) << row.what;
    }
}

}  // namespace
