// SPDX-License-Identifier: GPL-2.0-or-later
// A Wayland compositor that offers shared memory (wl_shm) and nothing else: no wl_compositor,
// no xdg_wm_base, no seat. A client finds it and talks to it, but cannot make a window on it.
//   bare_compositor SOCKET NOTICE_FD
// listens on SOCKET in XDG_RUNTIME_DIR and writes "listening" on a line of its own to
// NOTICE_FD once a client can connect, then "client" for each client that connects, so that
// the test waits for those events; it serves until it is ended.
#include <unistd.h>
#include <wayland-server.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// The notices' descriptor beside the listener that a new client calls: the listener comes
// first, so that the pointer libwayland hands back is the whole.
struct Notices {
    wl_listener client_created;
    int fd;
};

bool tell(int fd, std::string_view line) {
    return ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

void on_client_created(wl_listener* listener, void*) {
    tell(reinterpret_cast<Notices*>(listener)->fd, "client\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bare_compositor SOCKET NOTICE_FD\n");
        return 2;
    }
    wl_display* display = wl_display_create();
    if (!display) {
        std::fprintf(stderr, "bare_compositor: no display\n");
        return 1;
    }
    Notices notices{{}, std::atoi(argv[2])};
    notices.client_created.notify = on_client_created;
    wl_display_add_client_created_listener(display, &notices.client_created);
    if (wl_display_init_shm(display) != 0 || wl_display_add_socket(display, argv[1]) != 0) {
        std::fprintf(stderr, "bare_compositor: cannot listen on %s\n", argv[1]);
        wl_display_destroy(display);
        return 1;
    }
    // Listening already: a client that connects from now on waits until the loop runs.
    if (!tell(notices.fd, "listening\n")) {
        wl_display_destroy(display);
        return 1;
    }
    wl_display_run(display);
    wl_display_destroy(display);
    return 0;
}
