// SPDX-License-Identifier: GPL-2.0-or-later
// What the driver's virtual keyboard and virtual pointer share: the seat and the device's
// manager found among the compositor's globals, and the loop that takes the driver's requests,
// one line each, from a sequenced-packet socket and hands them to the device.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace virtual_device {

// The seat, and the one global of `manager`'s interface, bound at version 1.
struct Globals {
    const wl_interface* manager_interface = nullptr;
    wl_seat* seat = nullptr;
    void* manager = nullptr;
};

inline void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                      std::uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    const std::string_view which = interface;
    if (which == wl_seat_interface.name && !globals->seat) {
        globals->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (which == globals->manager_interface->name && !globals->manager) {
        globals->manager = wl_registry_bind(registry, name, globals->manager_interface, 1);
    }
}

inline void on_global_remove(void*, wl_registry*, std::uint32_t) {}

// The seat and the manager once the compositor has listed its globals; either is null where
// it has none.
inline Globals find_globals(wl_display* display, const wl_interface& manager) {
    static const wl_registry_listener listener = {on_global, on_global_remove};
    Globals globals{.manager_interface = &manager};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &globals);
    wl_display_roundtrip(display);
    return globals;
}

inline bool tell(int fd, std::string_view line) {
    return ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
}

// The time stamps of input events: the monotonic clock's milliseconds.
inline std::uint32_t now_ms() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// "sync", which every device takes: answered with "synced" once the compositor has had every
// request before.
inline bool sync(wl_display* display, int driver) {
    return wl_display_roundtrip(display) >= 0 && tell(driver, "synced");
}

// Sends "ready", then hands each line of the driver's to `handle` (false for a line it does
// not know) until the driver closes its end (0), or 1 when the compositor goes away or a line
// is refused. `name` is the program's, for its complaints.
inline int serve(wl_display* display, int driver, const char* name,
                 const std::function<bool(const std::string&)>& handle) {
    if (wl_display_roundtrip(display) < 0 || !tell(driver, "ready")) return 1;
    for (;;) {
        pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {driver, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return 1;
        }
        // The compositor sends these clients nothing but errors and the answers to syncs.
        if ((fds[0].revents & (POLLIN | POLLERR | POLLHUP)) && wl_display_dispatch(display) < 0)
            return 1;
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char message[4096];
            const ssize_t got = ::recv(driver, message, sizeof message, 0);
            if (got <= 0) return 0;
            std::istringstream lines(std::string(message, static_cast<std::size_t>(got)));
            for (std::string line; std::getline(lines, line);) {
                if (!handle(line)) {
                    std::fprintf(stderr, "%s: cannot do \"%s\"\n", name, line.c_str());
                    return 1;
                }
            }
            if (wl_display_flush(display) < 0) return 1;
        }
    }
}

}  // namespace virtual_device
