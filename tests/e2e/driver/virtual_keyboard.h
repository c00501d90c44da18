// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/driver/helper_link.h"
#include "tests/e2e/driver/processes.h"

namespace e2e {

// A keyboard of a wlroots compositor's seat that the driver presses: the keyboard helper
// (wlr_virtual_keyboard) keeps one virtual keyboard for the whole run, so that its keymap arrives
// once, and hands on each key. The keymap is a layout's, compiled from its name by xkbcommon;
// the modifiers that the keys give are worked out here with xkbcommon's state, as a
// compositor does for a real keyboard, since a virtual keyboard's keys do not change them.
class VirtualKeyboard {
public:
    // The helper, run as `argv` (its program and the user it runs as) with `environment`, with
    // the layout's keymap written to `keymap_file`; its descriptor's number and the keymap's
    // file are added to argv. Returns once the compositor has the keyboard.
    VirtualKeyboard(const std::string& layout, const std::filesystem::path& keymap_file,
                    const std::vector<std::string>& argv,
                    const std::vector<std::string>& environment,
                    const std::filesystem::path& stderr_file);
    ~VirtualKeyboard();
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    Child& process() { return link_->process(); }
    // Types printable ASCII, tabs and returns, each with the modifiers its level needs.
    void type(const std::string& text);
    // Types a letter with its key of the layout and the modifiers its level needs; false when
    // the layout has no key for it.
    bool type_letter(char32_t letter);
    // A chord of keysym names joined by "+", e.g. "Return", "Control_L+Pause", "Alt_L+Return";
    // "AltGr" is the key right of the space bar, whatever the layout makes of it.
    void key(const std::string& chord);
    // Presses (or releases) one key by its keysym's name, e.g. "Alt_L", and leaves it so.
    void hold(const std::string& name, bool down);
    // Returns once the compositor has had every key pressed so far, and so has handed them on
    // to the focused window before anything it is asked afterwards.
    void sync();

private:
    // A key that gives `symbol`, with the modifier keys its level needs.
    struct Stroke {
        std::vector<xkb_keycode_t> modifiers;
        xkb_keycode_t key = 0;
    };
    std::optional<Stroke> stroke_for(xkb_keysym_t symbol) const;
    xkb_keycode_t key_named(const std::string& name) const;
    // The first key whose level `level` gives `symbol`, or any level when -1; 0 for none.
    xkb_keycode_t key_for(xkb_keysym_t symbol, int level) const;
    void strike(const std::vector<xkb_keycode_t>& modifiers, xkb_keycode_t key);
    void press(xkb_keycode_t key, bool down);
    void send();

    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    std::optional<HelperLink> link_;  // Made once the keymap's file is written.
    std::string requests_;            // Lines not yet sent.
};

}  // namespace e2e
