// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace console::linux_hosts {

// A key press or release as a screen reader's registry hears it from every program: the
// keysym after the keyboard's state, the XKB keycode, the modifiers as X11 numbers them
// (Shift 1, Lock 2, Control 4, Mod1 8, NumLock 16, Mod4 64), the event's time in
// milliseconds (never 0, a new one for each repeat), the character a printable key types or
// else the keysym's name, and whether the key types text.
struct DeviceEvent {
    bool pressed = true;
    std::int32_t keysym = 0;
    std::int32_t keycode = 0;
    std::int32_t modifiers = 0;
    std::int32_t time = 0;
    std::string text;
    bool is_text = false;
    friend bool operator==(const DeviceEvent&, const DeviceEvent&) = default;
};

// How the registry answered a key: it let the key through, a reader consumed it (the reader's
// own command), or it said nothing within its time (or failed: then the key goes on at once).
enum class RegistryReply { passed, consumed, silent };

// The keys on their way to the program while a reader is registered, as in every toolkit:
// each key press and release goes to the registry first, and on to the program only once the
// registry let it through, after every key that came before it; a key a reader consumed does
// nothing in the program. The window thread never waits: the keys that come while a reply is
// pending are held, in order. When the registry stays silent past its time, the key and
// every key held behind it go on, and until the registry answers again the next keys go on at
// once (still told to it); a late answer changes nothing. Without a reader, keys go on at once.
class KeyHandOver {
public:
    // What a key does, once the registry let it through (`reached`) or a reader consumed it.
    using Act = std::function<void(bool reached)>;
    // Asks the registry about a key; its answer comes back through answered() with `id`.
    using Ask = std::function<void(std::uint64_t id, const DeviceEvent& event)>;
    explicit KeyHandOver(Ask ask) : ask_(std::move(ask)) {}

    // A key came; `act` is what it does.
    void arrive(bool registered, const DeviceEvent& event, Act act);
    void answered(std::uint64_t id, RegistryReply reply);
    // The registry went away: the keys held go on, in order.
    void let_all_through();
    std::size_t held() const { return held_.size(); }

private:
    struct Held {
        std::uint64_t id = 0;
        DeviceEvent event;
        Act act;
        bool asked = false;
    };
    void ask_first();

    Ask ask_;
    std::deque<Held> held_;
    std::uint64_t next_id_ = 1;
    bool slow_ = false;  // The registry was silent and has not answered since.
};

}  // namespace console::linux_hosts
