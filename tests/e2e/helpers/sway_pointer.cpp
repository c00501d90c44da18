// SPDX-License-Identifier: GPL-2.0-or-later
// The driver's pointer on a wlroots compositor, which has none when it runs headless: one
// virtual pointer of the seat for a whole run.
//   sway_pointer FD
// makes the pointer, then sends "ready" on FD (a sequenced-packet socket) once the compositor
// has it. Each message from the driver then holds lines, each one request, sent to the
// compositor in order, each as a frame of its own:
//   move X Y WIDTH HEIGHT     the pointer to (X, Y) of an area of WIDTH by HEIGHT that stands
//                             for the whole of the outputs
//   button CODE 1|0           the button with that evdev code pressed or released
//   sync                      answered with "synced" once the compositor has had every request
//                             before
// It ends when the driver closes FD, or with 1 when the compositor goes away.
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "virtual-pointer-client-protocol.h"

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* pointers = nullptr;
};

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    const std::string_view which = interface;
    if (which == wl_seat_interface.name && !globals->seat) {
        globals->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (which == zwlr_virtual_pointer_manager_v1_interface.name) {
        globals->pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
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

// One line of the driver's; false for one it does not know.
bool handle(const std::string& line, zwlr_virtual_pointer_v1* pointer, wl_display* display,
            int driver) {
    std::istringstream words(line);
    std::string request;
    words >> request;
    if (request == "move") {
        std::uint32_t x = 0, y = 0, width = 0, height = 0;
        if (!(words >> x >> y >> width >> height)) return false;
        zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), x, y, width, height);
        zwlr_virtual_pointer_v1_frame(pointer);
        return true;
    }
    if (request == "button") {
        std::uint32_t code = 0, down = 0;
        if (!(words >> code >> down)) return false;
        zwlr_virtual_pointer_v1_button(
            pointer, now_ms(), code,
            down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer);
        return true;
    }
    if (request == "sync") return wl_display_roundtrip(display) >= 0 && tell(driver, "synced");
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sway_pointer FD\n");
        return 2;
    }
    const int driver = std::atoi(argv[1]);
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "sway_pointer: no compositor\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &globals);
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.pointers) {
        std::fprintf(stderr, "sway_pointer: the compositor offers no virtual pointers\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointers, globals.seat);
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
                if (!handle(line, pointer, display, driver)) {
                    std::fprintf(stderr, "sway_pointer: cannot do \"%s\"\n", line.c_str());
                    return 1;
                }
            }
            if (wl_display_flush(display) < 0) return 1;
        }
    }
}
