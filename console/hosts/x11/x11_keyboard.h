// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <xcb/xcb.h>

#include <bitset>
#include <cstdint>
#include <string>

#include "console/hosts/linux/keyboard.h"

namespace console::x11 {

// The X server's keyboard for the shared keyboard piece: the keymap and state read through
// XKB (libxkbcommon-x11), kept up to date from XKB's NewKeyboardNotify, MapNotify and
// StateNotify, with the server's detectable auto-repeat, so that a held key's repeats come as
// presses without releases between them.
class X11Keyboard {
public:
    explicit X11Keyboard(const std::string& locale) : keyboard_(locale) {}

    // Sets up XKB on the connection and reads the keymap and the keyboard's state; false when
    // the server's keyboard cannot be read.
    bool start(xcb_connection_t* connection);
    // Reads the compose table (a few milliseconds), once the window shows.
    void load_compose() { keyboard_.load_compose(); }
    // The first event code of XKB's events on this connection.
    std::uint8_t event_base() const { return event_base_; }
    // One of XKB's events: the keymap or the state changed.
    void xkb_event(const xcb_generic_event_t& event);

    // A key press or release of the focused window; a press gives the runtime's press.
    KeyDown press(xcb_keycode_t key);
    void release(xcb_keycode_t key);
    // The key as a screen reader's registry hears it, read before press() or release().
    linux_hosts::DeviceEvent device_event(xcb_keycode_t key, bool pressed,
                                          xcb_timestamp_t time) const {
        return keyboard_.device_event(key, pressed, time);
    }
    // The focus left: keys held now are released where this program does not see them, and a
    // dead key waiting for its letter is dropped.
    void focus_lost();

private:
    // The keymap, and at the start the keyboard's state, read from the server.
    bool read_keymap(bool with_state);

    xcb_connection_t* connection_ = nullptr;
    std::int32_t device_ = -1;
    std::uint8_t event_base_ = 0;
    xkb::Keyboard keyboard_;
    std::bitset<256> held_;
};

}  // namespace console::x11
