// SPDX-License-Identifier: GPL-2.0-or-later
// Key-downs paired with the text that follows them, as SDL delivers them in one batch.
#include "console/hosts/sdl/key_pairing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using console::Key;
using console::KeyAction;
using console::KeyDown;
using console::sdl::KeyPairing;

enum class Kind { down, repeat, text, up, focus, end };
struct Event {
    Kind kind;
    SDL_Keycode key = SDLK_UNKNOWN;
    Uint16 modifiers = KMOD_NONE;
    const char* utf8 = "";
};
// The keyboard's place of the keys in these cases; SDL names each by its place too.
SDL_Scancode place_of(SDL_Keycode key) {
    return key == SDLK_UNKNOWN ? SDL_SCANCODE_UNKNOWN : static_cast<SDL_Scancode>(key % 200 + 4);
}
Event down(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
    return {Kind::down, key, modifiers};
}
Event repeat(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
    return {Kind::repeat, key, modifiers};
}
Event text(const char* utf8) {
    return {Kind::text, SDLK_UNKNOWN, KMOD_NONE, utf8};
}
const Event up{Kind::up};  // A key-up.
const Event focus{Kind::focus};
const Event end{Kind::end};  // The batch has been read.

KeyDown byte(std::uint8_t b) {
    return {KeyAction::key, Key::byte(b)};
}
KeyDown scan(std::uint8_t s) {
    return {KeyAction::key, Key::extended(s)};
}
const KeyDown other{KeyAction::keyless, {}};

std::vector<KeyDown> run(const std::vector<Event>& events) {
    KeyPairing pairing;
    std::vector<KeyDown> out;
    for (const Event& event : events) {
        std::vector<KeyDown> got;
        SDL_Keysym keysym{};
        keysym.sym = event.key;
        keysym.mod = event.modifiers;
        keysym.scancode = place_of(event.key);
        switch (event.kind) {
            case Kind::down:
            case Kind::repeat:
                got = pairing.key_down(keysym, event.kind == Kind::repeat);
                break;
            case Kind::text:
                got = pairing.text(event.utf8);
                break;
            case Kind::up:
                got = pairing.key_up();
                break;
            case Kind::focus:
                got = pairing.focus_gained();
                break;
            case Kind::end:
                got = pairing.batch_end();
                break;
        }
        out.insert(out.end(), got.begin(), got.end());
    }
    return out;
}

std::string describe(const std::vector<KeyDown>& presses) {
    std::ostringstream out;
    for (const KeyDown& press : presses) {
        out << '[' << static_cast<int>(press.action);
        if (press.action == KeyAction::key)
            out << ' ' << int{press.key.code} << ',' << int{press.key.scan};
        out << ']';
    }
    return out.str();
}

struct Case {
    const char* what;
    std::vector<Event> events;
    std::vector<KeyDown> expected;
};

TEST(KeyPairing, GivesEachChordItsKeysWhateverTheBatchHoldsAfterIt) {
    const Case cases[] = {
        {"plain letter", {down(SDLK_a), text("a"), up, end}, {byte('a')}},
        {"Shift letter",
         {down(SDLK_LSHIFT, KMOD_LSHIFT), down(SDLK_a, KMOD_LSHIFT), text("A"), up, end},
         {other, byte('A')}},
        {"Shift letter batched with Shift's release",
         {down(SDLK_LSHIFT, KMOD_LSHIFT), down(SDLK_a, KMOD_LSHIFT), text("A"), up, up, end},
         {other, byte('A')}},
        {"a letter with no key-down", {text("\xC3\xA9"), end}, {byte(0xE9)}},
        {"text with no key-down, no byte for its second character",
         {text("a\xE2\x86\x92"), end},
         {byte('a'), byte('?')}},
        {"a dead key that never brings text, then its letter",
         {down(SDLK_BACKQUOTE), up, end, down(SDLK_e), text("\xC3\xAA"), up, end},
         {other, byte(0xEA)}},
        {"a dead key alone at the batch's end", {down(SDLK_BACKQUOTE), end}, {other}},
        {"Alt+letter",
         {down(SDLK_LALT, KMOD_LALT), down(SDLK_a, KMOD_LALT), text("a"), end},
         {other, scan(0x1E)}},
        {"Alt+letter batched with Alt's release",
         {down(SDLK_LALT, KMOD_LALT), down(SDLK_a, KMOD_LALT), text("a"), up, up, end},
         {other, scan(0x1E)}},
        {"Alt+a, Alt+b in one burst",
         {down(SDLK_LALT, KMOD_LALT), down(SDLK_a, KMOD_LALT), text("a"), down(SDLK_b, KMOD_LALT),
          text("b"), up, up, up, end},
         {other, scan(0x1E), scan(0x30)}},
        {"Ctrl+minus",
         {down(SDLK_LCTRL, KMOD_LCTRL), down(SDLK_MINUS, KMOD_LCTRL), text("-"), end},
         {other, byte(31)}},
        {"Ctrl+minus batched with Ctrl's release",
         {down(SDLK_LCTRL, KMOD_LCTRL), down(SDLK_MINUS, KMOD_LCTRL), text("-"), up, up, end},
         {other, byte(31)}},
        {"Ctrl+letter, which brings no text", {down(SDLK_a, KMOD_LCTRL), up, end}, {byte(1)}},
        {"AltGr at sign",
         {down(SDLK_RALT, KMOD_RALT), down(SDLK_q, KMOD_RALT), text("@"), end},
         {other, byte('@')}},
        {"AltGr at sign batched with AltGr's release",
         {down(SDLK_RALT, KMOD_RALT), down(SDLK_q, KMOD_RALT), text("@"), up, up, end},
         {other, byte('@')}},
        {"AltGr euro sign", {down(SDLK_e, KMOD_RALT), text("\xE2\x82\xAC"), end}, {byte(0x80)}},
        {"AltGr that the server reports as no modifier",
         {down(SDLK_q), text("@"), end},
         {byte('@')}},
        {"AltGr typed as Ctrl+Alt",
         {down(SDLK_q, KMOD_LCTRL | KMOD_LALT), text("@"), end},
         {byte('@')}},
        {"Right Alt on a US layout",
         {down(SDLK_RALT, KMOD_RALT), down(SDLK_f, KMOD_RALT), text("f"), end},
         {other, scan(0x21)}},
        {"Right Alt on a US layout batched with its release",
         {down(SDLK_RALT, KMOD_RALT), down(SDLK_f, KMOD_RALT), text("f"), up, up, end},
         {other, scan(0x21)}},
        {"Right Alt with Shift on a US layout",
         {down(SDLK_f, KMOD_RALT | KMOD_LSHIFT), text("F"), end},
         {scan(0x21)}},
        {"Right Alt with Caps Lock on a US layout",
         {down(SDLK_f, KMOD_RALT | KMOD_CAPS), text("F"), end},
         {scan(0x21)}},
        {"Right Alt with Shift on a digit of a US layout, its Shift level seen before",
         {down(SDLK_2, KMOD_LSHIFT), text("@"), end, down(SDLK_2, KMOD_RALT | KMOD_LSHIFT),
          text("@"), end},
         {byte('@'), scan(0x79)}},
        {"AltGr with Shift giving neither level of a key seen with Shift before",
         {down(SDLK_7, KMOD_LSHIFT), text("/"), end, down(SDLK_7, KMOD_RALT | KMOD_LSHIFT),
          text("{"), end},
         {byte('/'), byte('{')}},
        {"Right Alt on a Latin-1 letter of the layout",
         {down(0xE9, KMOD_RALT | KMOD_LSHIFT), text("\xC3\x89"), end},
         {other}},
        {"Left Alt's text is never a character",
         {down(SDLK_q, KMOD_LALT), text("@"), end},
         {scan(0x10)}},
        {"the key-down after a text-less one settles it first",
         {down(SDLK_a, KMOD_LCTRL), down(SDLK_b), text("b"), end},
         {byte(1), byte('b')}},
        {"focus regained with Alt still held",
         {focus, down(SDLK_LALT, KMOD_LALT), down(SDLK_LSHIFT, KMOD_LALT | KMOD_LSHIFT), end},
         {}},
        {"a modifier pressed after the focus's batch",
         {focus, down(SDLK_LALT, KMOD_LALT), end, down(SDLK_LSHIFT, KMOD_LALT | KMOD_LSHIFT), end},
         {other}},
        {"a letter after the focus came back", {focus, down(SDLK_a), text("a"), end}, {byte('a')}},
        {"Alt+Enter held down",
         {down(SDLK_RETURN, KMOD_LALT), repeat(SDLK_RETURN, KMOD_LALT),
          repeat(SDLK_RETURN, KMOD_LALT), end},
         {{KeyAction::full_screen, {}}}},
        {"Pause held down", {down(SDLK_PAUSE), repeat(SDLK_PAUSE), end}, {{KeyAction::pause, {}}}},
        {"Ctrl+Break held down",
         {down(SDLK_PAUSE, KMOD_LCTRL), repeat(SDLK_PAUSE, KMOD_LCTRL), end},
         {{KeyAction::ctrl_break, {}}}},
        {"a letter held down",
         {down(SDLK_a), text("a"), repeat(SDLK_a), text("a"), end},
         {byte('a'), byte('a')}},
        {"an arrow held down", {down(SDLK_LEFT), repeat(SDLK_LEFT), end}, {scan(0x4B), scan(0x4B)}},
    };
    for (const Case& c : cases) EXPECT_EQ(describe(c.expected), describe(run(c.events))) << c.what;
}

}  // namespace
