// SPDX-License-Identifier: GPL-2.0-or-later
// Keys through xkbcommon on real keymaps, compiled from their names as the layouts define them.
#include "console/hosts/linux/keyboard.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using console::Key;
using console::KeyAction;
using console::KeyDown;
using console::xkb::Keyboard;

// One event of the keyboard, by the key's name in the keymap (AD01 is the key right of Tab).
enum class Kind { press, release, repeat };
struct Event {
    Kind kind;
    const char* key;
};
Event press(const char* key) {
    return {Kind::press, key};
}
Event release(const char* key) {
    return {Kind::release, key};
}
Event repeat(const char* key) {
    return {Kind::repeat, key};
}
// A key pressed and released, with modifiers held around it.
std::vector<Event> tap(const char* key, std::vector<const char*> held = {}) {
    std::vector<Event> events;
    for (const char* modifier : held) events.push_back(press(modifier));
    events.push_back(press(key));
    events.push_back(release(key));
    for (auto m = held.rbegin(); m != held.rend(); ++m) events.push_back(release(*m));
    return events;
}
std::vector<Event> then(std::vector<Event> first, const std::vector<Event>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

KeyDown byte(std::uint8_t b) {
    return {KeyAction::key, Key::byte(b)};
}
KeyDown scan(std::uint8_t s) {
    return {KeyAction::key, Key::extended(s)};
}
const KeyDown keyless{KeyAction::keyless, {}};
const KeyDown nothing{KeyAction::nothing, {}};
const KeyDown pause{KeyAction::pause, {}};
const KeyDown ctrl_break{KeyAction::ctrl_break, {}};
const KeyDown full_screen{KeyAction::full_screen, {}};

std::string describe(const std::vector<KeyDown>& presses) {
    std::ostringstream out;
    for (const KeyDown& down : presses) {
        out << '[' << static_cast<int>(down.action);
        if (down.action == KeyAction::key)
            out << ' ' << int{down.key.code} << ',' << int{down.key.scan};
        out << ']';
    }
    return out.str();
}

// A window system's side of the keyboard: the keymap compiled from its layout's name, and the
// state that the window system keeps and reports after each event, as a server does.
class Layout {
public:
    Layout(Keyboard& keyboard, const char* layout) : keyboard_(keyboard) {
        const xkb_rule_names names{"evdev", "pc105", layout, "", ""};
        keymap_ =
            xkb_keymap_new_from_names(keyboard.context(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (!keymap_) throw std::runtime_error(std::string("no keymap for ") + layout);
        server_ = xkb_state_new(keymap_);
        keyboard.use_keymap(keymap_);
    }
    ~Layout() {
        xkb_state_unref(server_);
        xkb_keymap_unref(keymap_);
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    std::vector<KeyDown> run(const std::vector<Event>& events) {
        std::vector<KeyDown> out;
        for (const Event& event : events) {
            const xkb_keycode_t key = xkb_keymap_key_by_name(keymap_, event.key);
            if (key == XKB_KEYCODE_INVALID) throw std::runtime_error(event.key);
            // The key's event comes first, the state it changes after it.
            if (event.kind != Kind::release)
                out.push_back(keyboard_.key_down(key, event.kind == Kind::repeat));
            if (event.kind == Kind::repeat) continue;
            xkb_state_update_key(server_, key,
                                 event.kind == Kind::press ? XKB_KEY_DOWN : XKB_KEY_UP);
            keyboard_.update_modifiers(
                xkb_state_serialize_mods(server_, XKB_STATE_MODS_DEPRESSED),
                xkb_state_serialize_mods(server_, XKB_STATE_MODS_LATCHED),
                xkb_state_serialize_mods(server_, XKB_STATE_MODS_LOCKED),
                xkb_state_serialize_layout(server_, XKB_STATE_LAYOUT_DEPRESSED),
                xkb_state_serialize_layout(server_, XKB_STATE_LAYOUT_LATCHED),
                xkb_state_serialize_layout(server_, XKB_STATE_LAYOUT_LOCKED));
        }
        return out;
    }

private:
    Keyboard& keyboard_;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* server_ = nullptr;
};

struct Case {
    const char* what;
    const char* layout;
    std::vector<Event> events;
    std::vector<KeyDown> expected;
};

TEST(Keyboard, GivesEachKeyOfEachLayoutItsByteOrScanCode) {
    const Case cases[] = {
        // A layout without AltGr.
        {"a letter", "us", tap("AC01"), {byte('a')}},
        {"Shift and a letter", "us", tap("AC01", {"LFSH"}), {keyless, byte('A')}},
        {"Caps Lock on, then a letter", "us", then(tap("CAPS"), tap("AC01")), {keyless, byte('A')}},
        {"Caps Lock on and off again, then a letter",
         "us",
         then(then(tap("CAPS"), tap("CAPS")), tap("AC01")),
         {keyless, nothing, byte('a')}},
        {"Caps Lock with Shift gives the small letter",
         "us",
         then(tap("CAPS"), tap("AC01", {"LFSH"})),
         {keyless, keyless, byte('a')}},
        {"Alt and a letter", "us", tap("AC01", {"LALT"}), {keyless, scan(0x1E)}},
        {"Alt, Shift and a letter",
         "us",
         tap("AC01", {"LALT", "LFSH"}),
         {keyless, keyless, scan(0x1E)}},
        {"Ctrl and a letter", "us", tap("AC01", {"LCTL"}), {keyless, byte(1)}},
        {"Ctrl and minus", "us", tap("AE11", {"LCTL"}), {keyless, byte(31)}},
        {"Ctrl and 2", "us", tap("AE02", {"LCTL"}), {keyless, byte(0)}},
        {"Ctrl and 1, which gives no key", "us", tap("AE01", {"LCTL"}), {keyless, keyless}},
        {"Right Alt is Alt", "us", tap("AC04", {"RALT"}), {keyless, scan(0x21)}},
        {"Right Alt with Shift on a digit",
         "us",
         tap("AE02", {"RALT", "LFSH"}),
         {keyless, keyless, scan(0x79)}},
        {"Shift and a digit", "us", tap("AE02", {"LFSH"}), {keyless, byte('@')}},
        {"Enter, Backspace, Tab and Esc",
         "us",
         then(then(tap("RTRN"), tap("BKSP")), then(tap("TAB"), tap("ESC"))),
         {byte(13), byte(8), byte(9), byte(27)}},
        {"Shift and Tab", "us", tap("TAB", {"LFSH"}), {keyless, scan(0x0F)}},
        {"Ctrl and Enter", "us", tap("RTRN", {"RCTL"}), {keyless, byte(10)}},
        {"Space, and Ctrl with Space",
         "us",
         then(tap("SPCE"), tap("SPCE", {"LCTL"})),
         {byte(' '), keyless, byte(' ')}},
        {"the arrows and the keys above them",
         "us",
         then(then(tap("UP"), tap("LEFT")), then(tap("HOME"), tap("DELE"))),
         {scan(0x48), scan(0x4B), scan(0x47), scan(0x53)}},
        {"F1, F12 and Alt with F4",
         "us",
         then(then(tap("FK01"), tap("FK12")), tap("FK04", {"LALT"})),
         {scan(0x3B), scan(0x86), keyless, scan(0x6B)}},
        {"Pause", "us", tap("PAUS"), {pause}},
        {"Ctrl and Pause is Ctrl+Break", "us", tap("PAUS", {"LCTL"}), {keyless, ctrl_break}},
        {"Scroll Lock gives nothing", "us", tap("SCLK"), {nothing}},
        {"Shift, Ctrl and Alt alone",
         "us",
         then(then(tap("LFSH"), tap("RCTL")), tap("LALT")),
         {keyless, keyless, keyless}},
        {"the keypad without Num Lock",
         "us",
         then(then(tap("KP1"), tap("KP8")), tap("KP5")),
         {scan(0x4F), scan(0x48), keyless}},
        {"the keypad with Num Lock",
         "us",
         then(tap("NMLK"), then(tap("KP1"), tap("KPDL"))),
         {keyless, byte('1'), byte('.')}},
        {"Num Lock off again",
         "us",
         then(then(tap("NMLK"), tap("NMLK")), tap("KP1")),
         {keyless, nothing, scan(0x4F)}},
        {"the keypad's Enter and operators",
         "us",
         then(tap("KPEN"), tap("KPAD")),
         {byte(13), byte('+')}},
        {"a letter held down repeats",
         "us",
         {press("AC01"), repeat("AC01"), release("AC01")},
         {byte('a'), byte('a')}},
        {"an arrow held down repeats",
         "us",
         {press("LEFT"), repeat("LEFT"), release("LEFT")},
         {scan(0x4B), scan(0x4B)}},
        {"Alt+Enter held down acts once",
         "us",
         {press("LALT"), press("RTRN"), repeat("RTRN"), repeat("RTRN")},
         {keyless, full_screen, nothing, nothing}},
        {"Pause held down acts once", "us", {press("PAUS"), repeat("PAUS")}, {pause, nothing}},
        {"Ctrl+Break held down acts once",
         "us",
         {press("LCTL"), press("PAUS"), repeat("PAUS")},
         {keyless, ctrl_break, nothing}},

        // Layouts with AltGr.
        {"AltGr and Q is the at sign", "de", tap("AD01", {"RALT"}), {keyless, byte('@')}},
        {"AltGr and E is the euro sign", "de", tap("AD03", {"RALT"}), {keyless, byte(0x80)}},
        {"Alt with AltGr still types AltGr's character",
         "de",
         tap("AD01", {"LALT", "RALT"}),
         {keyless, keyless, byte('@')}},
        {"Alt and a letter", "de", tap("AC01", {"LALT"}), {keyless, scan(0x1E)}},
        {"Y and Z change places",
         "de",
         then(tap("AB01"), tap("AB01", {"LCTL"})),
         {byte('y'), keyless, byte(25)}},
        {"sharp s", "de", tap("AE11"), {byte(0xDF)}},
        {"Ctrl and the minus key", "de", tap("AB10", {"LCTL"}), {keyless, byte(31)}},
        {"a dead key, then a letter", "de", then(tap("TLDE"), tap("AD03")), {keyless, byte(0xEA)}},
        {"a dead key, then Space", "de", then(tap("TLDE"), tap("SPCE")), {keyless, byte('^')}},
        {"a dead key, then Shift and a letter",
         "de",
         then(tap("AE12"), tap("AD03", {"LFSH"})),
         {keyless, keyless, byte(0xC9)}},
        {"AZERTY letters",
         "fr",
         then(then(tap("AD01"), tap("AC01")), then(tap("AD01", {"LALT"}), tap("AD01", {"LCTL"}))),
         {byte('a'), byte('q'), keyless, scan(0x1E), keyless, byte(1)}},
        {"AZERTY digits need Shift",
         "fr",
         then(then(tap("AE01"), tap("AE01", {"LFSH"})), tap("AE01", {"LALT"})),
         {byte('&'), keyless, byte('1'), keyless, scan(0x78)}},
        {"AltGr and E is the euro sign", "fr", tap("AD03", {"RALT"}), {keyless, byte(0x80)}},
        {"AltGr and 0 is the at sign", "fr", tap("AE10", {"RALT"}), {keyless, byte('@')}},
        {"a dead circumflex, then a letter",
         "fr",
         then(tap("AD11"), tap("AD03")),
         {keyless, byte(0xEA)}},
        {"a character outside Windows-1252 is a question mark",
         "de",
         tap("AD08", {"RALT"}),
         {keyless, byte('?')}},
        {"Shift and 3 is the pound sign", "gb", tap("AE03", {"LFSH"}), {keyless, byte(0xA3)}},
        {"Shift and 2 is the double quote", "gb", tap("AE02", {"LFSH"}), {keyless, byte('"')}},
        {"AltGr and 4 is the euro sign", "gb", tap("AE04", {"RALT"}), {keyless, byte(0x80)}},
        {"AltGr and 2 is the at sign", "ch", tap("AE02", {"RALT"}), {keyless, byte('@')}},
        {"Y and Z change places", "ch", tap("AD06"), {byte('z')}},
        {"a dead key, then a letter", "ch", then(tap("AE12"), tap("AD03")), {keyless, byte(0xEA)}},
    };
    for (const Case& c : cases) {
        Keyboard keyboard("en_US.UTF-8");
        Layout layout(keyboard, c.layout);
        EXPECT_EQ(describe(c.expected), describe(layout.run(c.events)))
            << c.layout << ": " << c.what;
    }
}

TEST(Keyboard, TellsWhichKeysRepeat) {
    Keyboard keyboard("C");
    Layout layout(keyboard, "us");
    xkb_keymap* keymap = nullptr;
    {
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        keymap = xkb_keymap_new_from_names(keyboard.context(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    ASSERT_NE(nullptr, keymap);
    EXPECT_TRUE(keyboard.repeats(xkb_keymap_key_by_name(keymap, "AC01")));
    EXPECT_TRUE(keyboard.repeats(xkb_keymap_key_by_name(keymap, "LEFT")));
    EXPECT_FALSE(keyboard.repeats(xkb_keymap_key_by_name(keymap, "LFSH")));
    EXPECT_FALSE(keyboard.repeats(xkb_keymap_key_by_name(keymap, "CAPS")));
    xkb_keymap_unref(keymap);
}

TEST(Keyboard, WithoutAKeymapEveryKeyIsKeyless) {
    Keyboard keyboard("C");
    EXPECT_FALSE(keyboard.has_keymap());
    EXPECT_EQ(describe({keyless}), describe({keyboard.key_down(38)}));
}

TEST(Keyboard, ADeadKeyPendingWhenTheFocusLeavesTypesNothingAfterwards) {
    Keyboard keyboard("en_US.UTF-8");
    Layout layout(keyboard, "de");
    layout.run(tap("TLDE"));
    keyboard.focus_lost();
    EXPECT_EQ(describe({byte('e')}), describe(layout.run(tap("AD03"))));
}

TEST(ComposeLocale, IsTheFirstOfTheCharacterLocaleVariablesThatIsSet) {
    using console::xkb::compose_locale;
    EXPECT_EQ("de_DE.UTF-8", compose_locale("de_DE.UTF-8", "fr_FR.UTF-8", "en_GB.UTF-8"));
    EXPECT_EQ("fr_FR.UTF-8", compose_locale("", "fr_FR.UTF-8", "en_GB.UTF-8"));
    EXPECT_EQ("en_GB.UTF-8", compose_locale(nullptr, nullptr, "en_GB.UTF-8"));
    EXPECT_EQ("C", compose_locale(nullptr, "", nullptr));
}

}  // namespace

namespace {

TEST(Keyboard, ANewKeymapKeepsTheModifiersTheKeysSoFarLeft) {
    // Given Shift held on a US keymap
    Keyboard keyboard("C");
    Layout layout(keyboard, "us");
    layout.run({press("LFSH")});

    // When the window system hands over a new keymap (a German one) while keys still come
    const xkb_rule_names names{"evdev", "pc105", "de", "", ""};
    xkb_keymap* german =
        xkb_keymap_new_from_names(keyboard.context(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    ASSERT_NE(nullptr, german);
    keyboard.replace_keymap(german);

    // Then Shift still holds: the key of Z on the German keymap gives a capital Y, and Y's
    // key a capital Z
    EXPECT_EQ(describe({byte('Y')}),
              describe({keyboard.key_down(xkb_keymap_key_by_name(german, "AB01"))}));
    EXPECT_EQ(describe({byte('Z')}),
              describe({keyboard.key_down(xkb_keymap_key_by_name(german, "AD06"))}));
    xkb_keymap_unref(german);
}

}  // namespace
