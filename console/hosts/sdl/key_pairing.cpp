// SPDX-License-Identifier: GPL-2.0-or-later
// Pairs each key-down with the text that SDL sends right behind it.
#include "console/hosts/sdl/key_pairing.h"

#include "console/hosts/sdl/sdl_keys.h"
#include "console/model/code_page.h"

namespace console::sdl {

namespace {

// The right Alt is AltGr on the layouts that have one, and the mode switch stands for it on
// older X setups; Windows-style systems type AltGr as Ctrl+Alt.
bool may_be_alt_gr(Uint16 modifiers) {
    return (modifiers & (KMOD_RALT | KMOD_MODE)) ||
           ((modifiers & KMOD_CTRL) && (modifiers & KMOD_LALT));
}

std::string utf8_of(char32_t c) {
    char out[4] = {};
    std::size_t size = 0;
    const auto put = [&](unsigned byte) { out[size++] = static_cast<char>(byte); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
    return std::string(out, size);
}

// A letter's Shift level is its capital. Latin-1's small letters sit 32 above their capitals,
// except the division sign and y with diaeresis, whose capital lies outside Latin-1.
std::optional<char32_t> capital(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    return std::nullopt;
}

// AltGr makes a character of its own; a plain Alt leaves the key's own character, alone or
// shifted (a capital with Shift or Caps Lock, or what the key was seen to give with Shift).
// SDL names a character key by its plain level.
bool alt_gr_text(SDL_Keycode key, const std::string* seen_shifted, const std::string& utf8) {
    if (seen_shifted && utf8 == *seen_shifted) return false;
    if (key <= 0 || (key & SDLK_SCANCODE_MASK)) return true;
    const char32_t plain = static_cast<char32_t>(key);
    if (utf8 == utf8_of(plain)) return false;
    const std::optional<char32_t> shifted = capital(plain);
    return !(shifted && utf8 == utf8_of(*shifted));
}

std::vector<KeyDown> characters(const char* utf8) {
    std::vector<KeyDown> out;
    for (const char b : windows_1252_from_utf8(utf8))
        out.push_back({KeyAction::key, Key::byte(static_cast<std::uint8_t>(b))});
    return out;
}

}  // namespace

std::vector<KeyDown> KeyPairing::settle() {
    std::vector<KeyDown> out;
    // A key-down that brought no text (a dead key, say, or Ctrl with a letter) gives what it
    // gives without one; a character key still ends a wait.
    if (waiting_) out.push_back(waiting_->without_text);
    waiting_.reset();
    return out;
}

std::vector<KeyDown> KeyPairing::key_down(const SDL_Keysym& key, bool repeat) {
    std::vector<KeyDown> out = settle();
    if (focus_regained_ && is_modifier_key(key.sym)) return out;
    focus_regained_ = false;
    const SdlKeyDown down = translate_key_down(key.sym, key.mod);
    // Held down, these would flip the view, pause or stop again with every repeat.
    const bool acts_once = down.meaning.action == KeyAction::full_screen ||
                           down.meaning.action == KeyAction::pause ||
                           down.meaning.action == KeyAction::ctrl_break;
    if (repeat && acts_once) return out;
    if (!down.text_follows) {
        if (down.meaning.action != KeyAction::nothing) out.push_back(down.meaning);
        return out;
    }
    const bool ctrl_or_alt = (key.mod & (KMOD_CTRL | KMOD_ALT)) != 0;
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    waiting_ =
        Waiting{key.sym, key.scancode, shift, down.meaning, ctrl_or_alt, may_be_alt_gr(key.mod)};
    return out;
}

std::vector<KeyDown> KeyPairing::text(const char* utf8) {
    focus_regained_ = false;
    // Text with no key-down of its own (a character the keyboard has no key for) is a key
    // press all the same.
    if (!waiting_) return characters(utf8);
    const Waiting down = *waiting_;
    waiting_.reset();
    if (!down.ctrl_or_alt) {
        if (down.shift && down.place != SDL_SCANCODE_UNKNOWN) shifted_[down.place] = utf8;
        return characters(utf8);
    }
    const auto seen = shifted_.find(down.place);
    const std::string* seen_shifted = seen == shifted_.end() ? nullptr : &seen->second;
    if (down.may_be_alt_gr && alt_gr_text(down.key, seen_shifted, utf8)) return characters(utf8);
    return {down.without_text};
}

std::vector<KeyDown> KeyPairing::focus_gained() {
    std::vector<KeyDown> out = settle();
    focus_regained_ = true;
    return out;
}

std::vector<KeyDown> KeyPairing::key_up() {
    return settle();
}

std::vector<KeyDown> KeyPairing::batch_end() {
    // The modifiers that SDL reports on a focus change arrive in the same batch as the change.
    focus_regained_ = false;
    return settle();
}

}  // namespace console::sdl
