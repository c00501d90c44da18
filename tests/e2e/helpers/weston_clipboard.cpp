// SPDX-License-Identifier: GPL-2.0-or-later
// The driver's clipboard under weston, which offers no data control: a client of the core data
// device that sets the seat's selection, and reads it with a small window of its own, since
// weston offers the selection only to the client that has the keyboard.
//   weston_clipboard FD
// says "ready" on FD (a sequenced-packet socket) once it has the seat, then takes one request a
// message:
//   set HEX     the selection becomes the text (UTF-8, in hex), offered as text; weston checks
//               the serial only against the selection's before, so a sync's serial does.
//               Answered "set" once weston has handed the offer to the client with the keyboard
//   watch       the window shows, weston gives it the keyboard and the selection: answered
//               "text HEX" with the selection's text ("none" when it holds no text), then again
//               at each new selection for as long as the window has the keyboard
//   unwatch     the window goes, and weston gives the keyboard back: answered "unwatched"
// It ends when the driver closes FD, or with 1 when the compositor goes away.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "hex_text.h"
#include "xdg-shell-client-protocol.h"

namespace {

// The text types, the most telling first; the last one marks the helper's own offers, whose
// text it knows without asking itself for it.
constexpr const char* text_types[] = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING",
                                      "TEXT", "STRING"};
constexpr const char* own_type = "application/x-driver-clipboard";

struct Client {
    int driver = -1;
    wl_display* display = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* shell = nullptr;
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    wl_data_device_manager* data = nullptr;
    wl_data_device* device = nullptr;

    // The offers the compositor made, each with its types, and the one that is the selection.
    std::map<wl_data_offer*, std::vector<std::string>> offers;
    wl_data_offer* selection = nullptr;
    bool selection_changed = false;
    // The helper's own selection while it is one.
    wl_data_source* source = nullptr;
    std::string text;

    // The window while it shows.
    wl_surface* surface = nullptr;
    xdg_surface* shell_surface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    wl_buffer* buffer = nullptr;
    bool configured = false;
    bool focused = false;
    bool watching = false;
};

bool tell(int fd, const std::string& line) {
    return ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
}

using hex_text::bytes_of;
using hex_text::hex_of;

// The data device's and the offers' events.
void on_offer_type(void* data, wl_data_offer* offer, const char* type) {
    auto* client = static_cast<Client*>(data);
    if (const auto found = client->offers.find(offer); found != client->offers.end())
        found->second.emplace_back(type);
}

const wl_data_offer_listener offer_listener = {
    on_offer_type,
    [](void*, wl_data_offer*, std::uint32_t) {},
    [](void*, wl_data_offer*, std::uint32_t) {},
};

void on_data_offer(void* data, wl_data_device*, wl_data_offer* offer) {
    auto* client = static_cast<Client*>(data);
    client->offers[offer];
    wl_data_offer_add_listener(offer, &offer_listener, client);
}

void on_selection(void* data, wl_data_device*, wl_data_offer* offer) {
    auto* client = static_cast<Client*>(data);
    for (auto it = client->offers.begin(); it != client->offers.end();) {
        if (it->first != offer) {
            wl_data_offer_destroy(it->first);
            it = client->offers.erase(it);
        } else {
            ++it;
        }
    }
    client->selection = offer;
    client->selection_changed = true;
}

const wl_data_device_listener device_listener = {
    on_data_offer,
    [](void*, wl_data_device*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t, wl_data_offer*) {
    },
    [](void*, wl_data_device*) {},
    [](void*, wl_data_device*, std::uint32_t, wl_fixed_t, wl_fixed_t) {},
    [](void*, wl_data_device*) {},
    on_selection,
};

// The helper's own selection: its text to whoever asks, whole (the driver's texts are short).
void on_send(void* data, wl_data_source*, const char*, std::int32_t fd) {
    const std::string& text = static_cast<Client*>(data)->text;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + written, text.size() - written);
        if (wrote <= 0 && errno != EINTR) break;
        if (wrote > 0) written += static_cast<std::size_t>(wrote);
    }
    ::close(fd);
}

void on_cancelled(void* data, wl_data_source* source) {
    auto* client = static_cast<Client*>(data);
    wl_data_source_destroy(source);
    if (client->source == source) client->source = nullptr;
}

const wl_data_source_listener source_listener = {
    [](void*, wl_data_source*, const char*) {},
    on_send,
    on_cancelled,
    [](void*, wl_data_source*) {},
    [](void*, wl_data_source*) {},
    [](void*, wl_data_source*, std::uint32_t) {},
};

// The keyboard: only whether the window has it.
const wl_keyboard_listener keyboard_listener = {
    [](void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t) { ::close(fd); },
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {
        static_cast<Client*>(data)->focused = true;
    },
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
        static_cast<Client*>(data)->focused = false;
    },
    [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
    [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
       std::uint32_t) {},
    [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
};

void on_capabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
    auto* client = static_cast<Client*>(data);
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !client->keyboard) {
        client->keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(client->keyboard, &keyboard_listener, client);
    }
}

const wl_seat_listener seat_listener = {on_capabilities, [](void*, wl_seat*, const char*) {}};

const xdg_wm_base_listener shell_listener = {
    [](void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); },
};

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t) {
    auto* client = static_cast<Client*>(data);
    const std::string_view which = interface;
    if (which == wl_compositor_interface.name) {
        client->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    } else if (which == wl_shm_interface.name) {
        client->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (which == xdg_wm_base_interface.name) {
        client->shell =
            static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
        xdg_wm_base_add_listener(client->shell, &shell_listener, client);
    } else if (which == wl_seat_interface.name && !client->seat) {
        client->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        wl_seat_add_listener(client->seat, &seat_listener, client);
    } else if (which == wl_data_device_manager_interface.name) {
        client->data = static_cast<wl_data_device_manager*>(
            wl_registry_bind(registry, name, &wl_data_device_manager_interface, 3));
    }
}

const wl_registry_listener registry_listener = {on_global,
                                                [](void*, wl_registry*, std::uint32_t) {}};

// A sync's serial: the compositor's latest, never older than its selection's.
std::uint32_t sync_serial(wl_display* display) {
    std::uint32_t serial = 0;
    bool done = false;
    static const wl_callback_listener listener = {
        [](void* data, wl_callback* callback, std::uint32_t value) {
            *static_cast<std::pair<std::uint32_t*, bool*>*>(data)->first = value;
            *static_cast<std::pair<std::uint32_t*, bool*>*>(data)->second = true;
            wl_callback_destroy(callback);
        },
    };
    std::pair<std::uint32_t*, bool*> answer{&serial, &done};
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &listener, &answer);
    while (!done)
        if (wl_display_dispatch(display) < 0) std::exit(1);
    return serial;
}

void set(Client& client, std::string text) {
    if (client.source) wl_data_source_destroy(client.source);
    client.text = std::move(text);
    client.source = wl_data_device_manager_create_data_source(client.data);
    wl_data_source_add_listener(client.source, &source_listener, &client);
    for (const char* type : text_types) wl_data_source_offer(client.source, type);
    wl_data_source_offer(client.source, own_type);
    wl_data_device_set_selection(client.device, client.source, sync_serial(client.display));
    // Once weston answers, it has sent the offer to the client that has the keyboard.
    if (wl_display_roundtrip(client.display) < 0) std::exit(1);
}

// The selection's text, read through a pipe while the events go on being dispatched.
std::string read_selection(Client& client) {
    if (!client.selection) return "none";
    const std::vector<std::string>& types = client.offers[client.selection];
    for (const std::string& type : types)
        if (type == own_type) return "text " + hex_of(client.text);
    const char* chosen = nullptr;
    for (const char* type : text_types)
        for (const std::string& offered : types)
            if (!chosen && offered == type) chosen = type;
    if (!chosen) return "none";
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) std::exit(1);
    wl_data_offer_receive(client.selection, chosen, pipe[1]);
    ::close(pipe[1]);
    wl_display_flush(client.display);
    std::string bytes;
    for (;;) {
        pollfd fds[2] = {{pipe[0], POLLIN, 0}, {wl_display_get_fd(client.display), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            std::exit(1);
        }
        if (fds[1].revents && wl_display_dispatch(client.display) < 0) std::exit(1);
        if (fds[0].revents) {
            char chunk[4096];
            const ssize_t got = ::read(pipe[0], chunk, sizeof chunk);
            if (got > 0) {
                bytes.append(chunk, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            break;
        }
    }
    ::close(pipe[0]);
    return "text " + hex_of(bytes);
}

// A small window of one colour, 16 by 16 pixels.
wl_buffer* make_buffer(Client& client) {
    constexpr int side = 16, stride = side * 4, size = stride * side;
    const int fd = ::memfd_create("weston-clipboard", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, size) != 0) std::exit(1);
    void* pixels = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) std::exit(1);
    auto* words = static_cast<std::uint32_t*>(pixels);
    for (int n = 0; n < side * side; ++n) words[n] = 0xff808000;
    ::munmap(pixels, size);
    wl_shm_pool* pool = wl_shm_create_pool(client.shm, fd, size);
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, side, side, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    ::close(fd);
    return buffer;
}

const xdg_surface_listener shell_surface_listener = {
    [](void* data, xdg_surface* surface, std::uint32_t serial) {
        auto* client = static_cast<Client*>(data);
        xdg_surface_ack_configure(surface, serial);
        if (!client->configured) {
            client->configured = true;
            wl_surface_attach(client->surface, client->buffer, 0, 0);
            wl_surface_damage(client->surface, 0, 0, 16, 16);
        }
        wl_surface_commit(client->surface);
    },
};

// Bound at version 1, the toplevel hears only the first two.
const xdg_toplevel_listener toplevel_listener = {
    [](void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {},
    [](void*, xdg_toplevel*) {},
    [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
    [](void*, xdg_toplevel*, wl_array*) {},
};

void show(Client& client) {
    client.buffer = make_buffer(client);
    client.surface = wl_compositor_create_surface(client.compositor);
    client.shell_surface = xdg_wm_base_get_xdg_surface(client.shell, client.surface);
    xdg_surface_add_listener(client.shell_surface, &shell_surface_listener, &client);
    client.toplevel = xdg_surface_get_toplevel(client.shell_surface);
    xdg_toplevel_add_listener(client.toplevel, &toplevel_listener, &client);
    xdg_toplevel_set_title(client.toplevel, "clipboard reader");
    wl_surface_commit(client.surface);
    // The selection comes with the keyboard; a round trip after the keyboard's arrival has
    // brought whatever weston sent with it.
    while (!client.focused)
        if (wl_display_dispatch(client.display) < 0) std::exit(1);
    if (wl_display_roundtrip(client.display) < 0) std::exit(1);
}

void hide(Client& client) {
    xdg_toplevel_destroy(client.toplevel);
    xdg_surface_destroy(client.shell_surface);
    wl_surface_destroy(client.surface);
    wl_buffer_destroy(client.buffer);
    client.toplevel = nullptr;
    client.shell_surface = nullptr;
    client.surface = nullptr;
    client.buffer = nullptr;
    client.configured = false;
    if (wl_display_roundtrip(client.display) < 0) std::exit(1);
}

// One request of the driver's; false for one the helper does not know.
bool handle(Client& client, const std::string& request) {
    if (request.rfind("set ", 0) == 0) {
        set(client, bytes_of(std::string_view(request).substr(4)));
        return tell(client.driver, "set");
    }
    if (request == "watch" && !client.watching) {
        client.watching = true;
        client.selection_changed = false;
        show(client);
        client.selection_changed = false;
        return tell(client.driver, read_selection(client));
    }
    if (request == "unwatch" && client.watching) {
        client.watching = false;
        hide(client);
        return tell(client.driver, "unwatched");
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: weston_clipboard FD\n");
        return 2;
    }
    Client client;
    client.driver = std::atoi(argv[1]);
    client.display = wl_display_connect(nullptr);
    if (!client.display) {
        std::fprintf(stderr, "weston_clipboard: no compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(client.display);
    wl_registry_add_listener(registry, &registry_listener, &client);
    wl_display_roundtrip(client.display);
    if (!client.compositor || !client.shm || !client.shell || !client.seat || !client.data) {
        std::fprintf(stderr, "weston_clipboard: the compositor lacks a global the helper needs\n");
        return 1;
    }
    client.device = wl_data_device_manager_get_data_device(client.data, client.seat);
    wl_data_device_add_listener(client.device, &device_listener, &client);
    wl_display_roundtrip(client.display);
    if (!tell(client.driver, "ready")) return 1;
    for (;;) {
        wl_display_flush(client.display);
        pollfd fds[2] = {{wl_display_get_fd(client.display), POLLIN, 0},
                         {client.driver, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return 1;
        }
        if ((fds[0].revents & (POLLIN | POLLERR | POLLHUP)) &&
            wl_display_dispatch(client.display) < 0)
            return 1;
        // A new selection while the window has the keyboard is the driver's news.
        if (client.watching && client.selection_changed) {
            client.selection_changed = false;
            if (!tell(client.driver, read_selection(client))) return 1;
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char message[8192];
            const ssize_t got = ::recv(client.driver, message, sizeof message, 0);
            if (got <= 0) return 0;
            std::string request(message, static_cast<std::size_t>(got));
            while (!request.empty() && request.back() == '\n') request.pop_back();
            if (!handle(client, request)) {
                std::fprintf(stderr, "weston_clipboard: cannot do \"%s\"\n", request.c_str());
                return 1;
            }
        }
    }
}
