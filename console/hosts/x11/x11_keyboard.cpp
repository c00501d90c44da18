// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/x11/x11_keyboard.h"

#include <xkbcommon/xkbcommon-x11.h>

#include <cstdlib>
#include <memory>

#include "console/hosts/x11/xcb_xkb.h"

namespace console::x11 {

namespace {

// What the keyboard piece needs to hear of: a new keyboard or keymap, and every state change.
constexpr std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY |
                                 XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
constexpr std::uint16_t new_keyboard_details = XCB_XKB_NKN_DETAIL_KEYCODES;
constexpr std::uint16_t map_parts =
    XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
    XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
    XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
constexpr std::uint16_t state_details =
    XCB_XKB_STATE_PART_MODIFIER_BASE | XCB_XKB_STATE_PART_MODIFIER_LATCH |
    XCB_XKB_STATE_PART_MODIFIER_LOCK | XCB_XKB_STATE_PART_GROUP_BASE |
    XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK;

// XKB's events share one event code and tell themselves apart by their second byte.
struct XkbAny {
    std::uint8_t response_type;
    std::uint8_t xkb_type;
    std::uint16_t sequence;
    xcb_timestamp_t time;
    std::uint8_t device;
};

}  // namespace

bool X11Keyboard::start(xcb_connection_t* connection) {
    connection_ = connection;
    if (!keyboard_.context()) return false;
    std::uint16_t major = 0, minor = 0;
    std::uint8_t error_base = 0;
    if (!xkb_x11_setup_xkb_extension(
            connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, &major, &minor, &event_base_, &error_base))
        return false;
    device_ = xkb_x11_get_core_keyboard_device_id(connection);
    if (device_ < 0) return false;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = new_keyboard_details;
    details.newKeyboardDetails = new_keyboard_details;
    details.affectState = state_details;
    details.stateDetails = state_details;
    xcb_xkb_select_events_aux(connection, static_cast<xcb_xkb_device_spec_t>(device_), events, 0, 0,
                              map_parts, map_parts, &details);
    // A held key repeats as presses alone, so that a repeat is told from a new press.
    constexpr std::uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    std::free(xcb_xkb_per_client_flags_reply(
        connection,
        xcb_xkb_per_client_flags(connection, static_cast<xcb_xkb_device_spec_t>(device_),
                                 detectable, detectable, 0, 0, 0),
        nullptr));
    return read_keymap(true);
}

bool X11Keyboard::read_keymap(bool with_state) {
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(keyboard_.context(), connection_, device_,
                                                        XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return false;
    if (!with_state) {
        // Later, the server's state may be ahead of the keys still waiting to be read (the
        // first key of another device brings a new keyboard): the state the keys already
        // read left carries over, and StateNotify goes on from there.
        keyboard_.replace_keymap(keymap);
        xkb_keymap_unref(keymap);
        return true;
    }
    xkb_state* state = xkb_x11_state_new_from_device(keymap, connection_, device_);
    if (!state) {
        xkb_keymap_unref(keymap);
        return false;
    }
    keyboard_.use_keymap(keymap, state);
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    return true;
}

void X11Keyboard::xkb_event(const xcb_generic_event_t& event) {
    const auto& any = reinterpret_cast<const XkbAny&>(event);
    if (any.device != device_) return;
    switch (any.xkb_type) {
        case XCB_XKB_NEW_KEYBOARD_NOTIFY: {
            const auto& changed =
                reinterpret_cast<const xcb_xkb_new_keyboard_notify_event_t&>(event);
            if (changed.changed & XCB_XKB_NKN_DETAIL_KEYCODES) read_keymap(false);
            break;
        }
        case XCB_XKB_MAP_NOTIFY:
            read_keymap(false);
            break;
        case XCB_XKB_STATE_NOTIFY: {
            const auto& state = reinterpret_cast<const xcb_xkb_state_notify_event_t&>(event);
            keyboard_.update_modifiers(state.baseMods, state.latchedMods, state.lockedMods,
                                       static_cast<xkb_layout_index_t>(state.baseGroup),
                                       static_cast<xkb_layout_index_t>(state.latchedGroup),
                                       state.lockedGroup);
            break;
        }
        default:
            break;
    }
}

KeyDown X11Keyboard::press(xcb_keycode_t key) {
    const bool repeat = held_.test(key);
    held_.set(key);
    return keyboard_.key_down(key, repeat);
}

void X11Keyboard::release(xcb_keycode_t key) {
    held_.reset(key);
}

void X11Keyboard::focus_lost() {
    held_.reset();
    keyboard_.focus_lost();
}

}  // namespace console::x11
