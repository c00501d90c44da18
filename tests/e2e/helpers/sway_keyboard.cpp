// SPDX-License-Identifier: GPL-2.0-or-later
// The driver's keyboard on a wlroots compositor: one virtual keyboard of the seat for a whole
// run, so that its keymap arrives once.
//   sway_keyboard FD KEYMAP_FILE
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
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "virtual-keyboard-client-protocol.h"

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
};

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    const std::string_view which = interface;
    if (which == wl_seat_interface.name && !globals->seat) {
        globals->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (which == zwp_virtual_keyboard_manager_v1_interface.name) {
        globals->keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    }
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registry_listener = {on_global, on_global_remove};

bool tell(int fd, std::string_view line) {
    return ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
}

std::uint32_t now_ms() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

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
    if (request == "sync") return wl_display_roundtrip(display) >= 0 && tell(driver, "synced");
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sway_keyboard FD KEYMAP_FILE\n");
        return 2;
    }
    const int driver = std::atoi(argv[1]);
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "sway_keyboard: no compositor\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &globals);
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.keyboards) {
        std::fprintf(stderr, "sway_keyboard: the compositor offers no virtual keyboards\n");
        return 1;
    }
    zwp_virtual_keyboard_v1* keyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals.keyboards, globals.seat);
    if (!send_keymap(keyboard, argv[2])) {
        std::fprintf(stderr, "sway_keyboard: cannot read the keymap %s\n", argv[2]);
        return 1;
    }
    if (wl_display_roundtrip(display) < 0 || !tell(driver, "ready")) return 1;
    for (;;) {
        pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {driver, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return 1;
        }
        // The compositor sends this client nothing but errors and the answers to syncs.
        if ((fds[0].revents & (POLLIN | POLLERR | POLLHUP)) && wl_display_dispatch(display) < 0)
            return 1;
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char message[4096];
            const ssize_t got = ::recv(driver, message, sizeof message, 0);
            if (got <= 0) return 0;
            std::istringstream lines(std::string(message, static_cast<std::size_t>(got)));
            for (std::string line; std::getline(lines, line);) {
                if (!handle(line, keyboard, display, driver)) {
                    std::fprintf(stderr, "sway_keyboard: cannot do \"%s\"\n", line.c_str());
                    return 1;
                }
            }
            if (wl_display_flush(display) < 0) return 1;
        }
    }
}
