// SPDX-License-Identifier: GPL-2.0-or-later
// The driver's keyboard on a wlroots compositor: one virtual keyboard of the seat for a whole
// run, so that its keymap arrives once.
//   wlr_virtual_keyboard FD KEYMAP_FILE
// gives the keyboard the keymap in KEYMAP_FILE (xkbcommon's text form), then sends "ready" on
// FD (a sequenced-packet socket) once the compositor has it. Each message from the driver then
// holds lines, each one request, sent to the compositor in order:
//   key CODE 1|0                    the key with that evdev code pressed or released
//   modifiers DEPRESSED LATCHED LOCKED GROUP   the modifier state, as the driver's own xkbcommon
//                                   state has it after the keys before (a key does not change
//                                   it on its own)
//   sync                            answered with "synced" once the compositor has had every
//                                   request before
// It ends when the driver closes FD, or with 1 when the compositor goes away.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "virtual-keyboard-client-protocol.h"
#include "wlr_virtual_device.h"

namespace {

using virtual_device::now_ms;

// The keymap as the compositor takes it: a file descriptor of its text with the final zero.
bool send_keymap(zwp_virtual_keyboard_v1* keyboard, const char* file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string keymap = text.str();
    if (keymap.empty()) return false;
    const int fd = ::memfd_create("sway-keymap", MFD_CLOEXEC);
    if (fd < 0 ||
        ::write(fd, keymap.c_str(), keymap.size() + 1) != static_cast<ssize_t>(keymap.size() + 1))
        return false;
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<std::uint32_t>(keymap.size() + 1));
    ::close(fd);
    return true;
}

// One line of the driver's; false for one it does not know.
bool handle(const std::string& line, zwp_virtual_keyboard_v1* keyboard, wl_display* display,
            int driver) {
    std::istringstream words(line);
    std::string request;
    words >> request;
    if (request == "key") {
        std::uint32_t code = 0, down = 0;
        if (!(words >> code >> down)) return false;
        zwp_virtual_keyboard_v1_key(
            keyboard, now_ms(), code,
            down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        return true;
    }
    if (request == "modifiers") {
        std::uint32_t depressed = 0, latched = 0, locked = 0, group = 0;
        if (!(words >> depressed >> latched >> locked >> group)) return false;
        zwp_virtual_keyboard_v1_modifiers(keyboard, depressed, latched, locked, group);
        return true;
    }
    if (request == "sync") return virtual_device::sync(display, driver);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: wlr_virtual_keyboard FD KEYMAP_FILE\n");
        return 2;
    }
    const int driver = std::atoi(argv[1]);
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wlr_virtual_keyboard: no compositor\n");
        return 1;
    }
    const virtual_device::Globals globals =
        virtual_device::find_globals(display, zwp_virtual_keyboard_manager_v1_interface);
    if (!globals.seat || !globals.manager) {
        std::fprintf(stderr, "wlr_virtual_keyboard: the compositor offers no virtual keyboards\n");
        return 1;
    }
    zwp_virtual_keyboard_v1* keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(
        static_cast<zwp_virtual_keyboard_manager_v1*>(globals.manager), globals.seat);
    if (!send_keymap(keyboard, argv[2])) {
        std::fprintf(stderr, "wlr_virtual_keyboard: cannot read the keymap %s\n", argv[2]);
        return 1;
    }
    return virtual_device::serve(
        display, driver, "wlr_virtual_keyboard",
        [&](const std::string& line) { return handle(line, keyboard, display, driver); });
}
