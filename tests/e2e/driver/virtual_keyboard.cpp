// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/virtual_keyboard.h"

#include <fstream>
#include <memory>
#include <stdexcept>

namespace e2e {

namespace {

// The modifier keys that a level may need, in the order they are tried.
constexpr xkb_keysym_t modifier_keys[] = {XKB_KEY_Shift_L, XKB_KEY_ISO_Level3_Shift,
                                          XKB_KEY_Control_L, XKB_KEY_Alt_L};

}  // namespace

VirtualKeyboard::VirtualKeyboard(const std::string& layout)
    : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
    const xkb_rule_names names{"evdev", "pc105", layout.c_str(), "", ""};
    keymap_ = context_ ? xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS)
                       : nullptr;
    if (!keymap_) {
        xkb_context_unref(context_);
        throw std::runtime_error("xkbcommon has no keymap for the layout " + layout);
    }
    state_ = xkb_state_new(keymap_);
}

VirtualKeyboard::VirtualKeyboard(const std::string& layout,
                                 const std::filesystem::path& keymap_file,
                                 const std::vector<std::string>& argv,
                                 const std::vector<std::string>& environment,
                                 const std::filesystem::path& stderr_file)
    : VirtualKeyboard(layout) {
    {
        const std::unique_ptr<char, decltype(&std::free)> text(
            xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1), &std::free);
        std::ofstream(keymap_file) << text.get();
    }
    link_ = &own_link_.emplace(argv, environment, stderr_file, std::vector{keymap_file.string()});
    if (link_->answer() != "ready")
        throw std::runtime_error("the keyboard helper did not make its keyboard");
}

VirtualKeyboard::VirtualKeyboard(const std::string& layout, HelperLink& link)
    : VirtualKeyboard(layout) {
    link_ = &link;
}

VirtualKeyboard::~VirtualKeyboard() {
    own_link_.reset();
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

xkb_keycode_t VirtualKeyboard::key_for(xkb_keysym_t symbol, int level) const {
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap_);
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap_); key <= last; ++key) {
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap_, key, 0);
        for (xkb_level_index_t at = 0; at < levels; ++at) {
            if (level >= 0 && at != static_cast<xkb_level_index_t>(level)) continue;
            const xkb_keysym_t* symbols = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap_, key, 0, at, &symbols);
            if (count == 1 && symbols[0] == symbol) return key;
        }
    }
    return 0;
}

xkb_keycode_t VirtualKeyboard::key_named(const std::string& name) const {
    if (name == "AltGr") return xkb_keymap_key_by_name(keymap_, "RALT");
    const xkb_keysym_t symbol = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
    if (symbol == XKB_KEY_NoSymbol) return 0;
    const xkb_keycode_t plain = key_for(symbol, 0);
    return plain ? plain : key_for(symbol, -1);
}

std::optional<VirtualKeyboard::Stroke> VirtualKeyboard::stroke_for(xkb_keysym_t symbol) const {
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap_);
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap_); key <= last; ++key) {
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap_, key, 0);
        for (xkb_level_index_t level = 0; level < levels; ++level) {
            const xkb_keysym_t* symbols = nullptr;
            if (xkb_keymap_key_get_syms_by_level(keymap_, key, 0, level, &symbols) != 1 ||
                symbols[0] != symbol)
                continue;
            xkb_mod_mask_t masks[8] = {};
            const std::size_t count =
                xkb_keymap_key_get_mods_for_level(keymap_, key, 0, level, masks, 8);
            for (std::size_t m = 0; m < count; ++m) {
                // The modifier keys whose modifiers together make the mask, each tried alone.
                Stroke stroke{{}, key};
                xkb_mod_mask_t made = 0;
                for (const xkb_keysym_t modifier : modifier_keys) {
                    const xkb_keycode_t code = key_for(modifier, 0);
                    if (!code) continue;
                    xkb_state* alone = xkb_state_new(keymap_);
                    xkb_state_update_key(alone, code, XKB_KEY_DOWN);
                    const xkb_mod_mask_t gives =
                        xkb_state_serialize_mods(alone, XKB_STATE_MODS_DEPRESSED);
                    xkb_state_unref(alone);
                    if (gives && (gives & ~masks[m]) == 0 && (gives & ~made)) {
                        stroke.modifiers.push_back(code);
                        made |= gives;
                    }
                }
                if (made == masks[m]) return stroke;
            }
        }
    }
    return std::nullopt;
}

void VirtualKeyboard::press(xkb_keycode_t key, bool down) {
    const auto before = xkb_state_serialize_mods(state_, XKB_STATE_MODS_EFFECTIVE);
    const auto layout_before = xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE);
    xkb_state_update_key(state_, key, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    // Evdev's codes are xkbcommon's less 8.
    requests_ += "key " + std::to_string(key - 8) + (down ? " 1\n" : " 0\n");
    if (xkb_state_serialize_mods(state_, XKB_STATE_MODS_EFFECTIVE) != before ||
        xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE) != layout_before) {
        requests_ +=
            "modifiers " +
            std::to_string(xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED)) + " " +
            std::to_string(xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED)) + " " +
            std::to_string(xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED)) + " " +
            std::to_string(xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE)) + "\n";
    }
}

void VirtualKeyboard::send() {
    if (requests_.empty()) return;
    link_->send(requests_);
    requests_.clear();
}

void VirtualKeyboard::strike(const std::vector<xkb_keycode_t>& modifiers, xkb_keycode_t key) {
    for (const xkb_keycode_t modifier : modifiers) press(modifier, true);
    press(key, true);
    press(key, false);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) press(*m, false);
    send();
}

void VirtualKeyboard::type(const std::string& text) {
    for (const char c : text) {
        const xkb_keysym_t symbol =
            c == '\t' ? XKB_KEY_Tab
            : c == '\r'
                ? XKB_KEY_Return
                : xkb_utf32_to_keysym(static_cast<std::uint32_t>(static_cast<unsigned char>(c)));
        const std::optional<Stroke> stroke = stroke_for(symbol);
        if (!stroke) throw std::runtime_error(std::string("no key of the layout types ") + c);
        strike(stroke->modifiers, stroke->key);
    }
}

bool VirtualKeyboard::type_letter(char32_t letter) {
    // The letter's keysym as the layouts name it: Latin-1's own, an older keysym of its own
    // (EuroSign for the euro), else the Unicode range.
    const std::optional<Stroke> stroke =
        stroke_for(xkb_utf32_to_keysym(static_cast<std::uint32_t>(letter)));
    if (!stroke) return false;
    strike(stroke->modifiers, stroke->key);
    return true;
}

void VirtualKeyboard::key(const std::string& chord) {
    std::vector<xkb_keycode_t> keys;
    std::size_t start = 0;
    while (start <= chord.size()) {
        const std::size_t plus = chord.find('+', start + 1);
        const std::string name =
            chord.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        const xkb_keycode_t code = key_named(name);
        if (code == 0) throw std::runtime_error("no key for " + name);
        keys.push_back(code);
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    const xkb_keycode_t last = keys.back();
    keys.pop_back();
    strike(keys, last);
}

void VirtualKeyboard::hold(const std::string& name, bool down) {
    const xkb_keycode_t code = key_named(name);
    if (code == 0) throw std::runtime_error("no key for " + name);
    press(code, down);
    send();
}

void VirtualKeyboard::sync() {
    requests_ += "sync\n";
    send();
    if (link_->answer() != "synced") throw std::runtime_error("the keyboard helper did not sync");
}

}  // namespace e2e
