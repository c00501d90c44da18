// SPDX-License-Identifier: GPL-2.0-or-later
// The driver's eyes on a wlroots compositor: copies of its output's pixels, each taken once the
// compositor has drawn something that the copy before did not show.
//   wlr_screencopy FD
// talks to the driver over FD (a sequenced-packet socket, one message a line). "copy" asks for
// the next copy; the first copy ever is of the screen as it stands. Before the first copy is
// ready the helper sends "buffer WIDTH HEIGHT STRIDE FORMAT" with the shared memory the copies
// land in, then "ready FLAGS" for each copy (FLAGS 1: the rows come bottom first), or "failed".
// The helper does not touch the memory again until it is asked for the next copy. It ends when
// the driver closes FD, or with 1 when the compositor goes away.
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "screen_link.h"
#include "screencopy-client-protocol.h"

namespace {

struct Screen {
    int driver = -1;
    wl_shm* shm = nullptr;
    wl_output* output = nullptr;
    zwlr_screencopy_manager_v1* copies = nullptr;
    // The buffer the copies land in, made for the first frame's size.
    wl_buffer* buffer = nullptr;
    std::uint32_t width = 0, height = 0, stride = 0, format = 0;
    zwlr_screencopy_frame_v1* frame = nullptr;
    std::uint32_t flags = 0;
    bool failed = false;
};

using screen_link::tell;

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t version) {
    auto* screen = static_cast<Screen*>(data);
    const std::string_view which = interface;
    if (which == wl_shm_interface.name) {
        screen->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (which == wl_output_interface.name && !screen->output) {
        // The driver's compositor has one output.
        screen->output =
            static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
    } else if (which == zwlr_screencopy_manager_v1_interface.name && version >= 2) {
        screen->copies = static_cast<zwlr_screencopy_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 2));
    }
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registry_listener = {on_global, on_global_remove};

// The shared memory of the copies, handed to the driver as it is made.
bool make_buffer(Screen& screen) {
    const std::size_t size = static_cast<std::size_t>(screen.stride) * screen.height;
    const int fd = ::memfd_create("sway-screen", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) return false;
    wl_shm_pool* pool = wl_shm_create_pool(screen.shm, fd, static_cast<std::int32_t>(size));
    screen.buffer = wl_shm_pool_create_buffer(
        pool, 0, static_cast<std::int32_t>(screen.width), static_cast<std::int32_t>(screen.height),
        static_cast<std::int32_t>(screen.stride), screen.format);
    wl_shm_pool_destroy(pool);
    const bool told =
        tell(screen.driver,
             "buffer " + std::to_string(screen.width) + " " + std::to_string(screen.height) + " " +
                 std::to_string(screen.stride) + " " + std::to_string(screen.format),
             fd);
    ::close(fd);
    return told;
}

void on_buffer(void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t format,
               std::uint32_t width, std::uint32_t height, std::uint32_t stride) {
    auto* screen = static_cast<Screen*>(data);
    if (!screen->buffer) {
        screen->width = width;
        screen->height = height;
        screen->stride = stride;
        screen->format = format;
        if (!make_buffer(*screen)) std::exit(1);
    } else if (width != screen->width || height != screen->height || stride != screen->stride ||
               format != screen->format) {
        // The output changed its size: the driver is told that the copy failed.
        screen->failed = true;
        zwlr_screencopy_frame_v1_destroy(frame);
        screen->frame = nullptr;
        tell(screen->driver, "failed");
        return;
    }
    zwlr_screencopy_frame_v1_copy_with_damage(frame, screen->buffer);
}

void on_flags(void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
    static_cast<Screen*>(data)->flags = flags;
}

void end_frame(Screen& screen) {
    zwlr_screencopy_frame_v1_destroy(screen.frame);
    screen.frame = nullptr;
}

void on_ready(void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {
    auto* screen = static_cast<Screen*>(data);
    end_frame(*screen);
    if (!tell(screen->driver, "ready " + std::to_string(screen->flags))) std::exit(1);
}

void on_failed(void* data, zwlr_screencopy_frame_v1*) {
    auto* screen = static_cast<Screen*>(data);
    end_frame(*screen);
    if (!screen->failed) tell(screen->driver, "failed");
}

void on_damage(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t,
               std::uint32_t) {}

const zwlr_screencopy_frame_v1_listener frame_listener = {on_buffer, on_flags, on_ready, on_failed,
                                                          on_damage};

void copy(Screen& screen) {
    if (screen.frame) return;
    screen.failed = false;
    screen.frame = zwlr_screencopy_manager_v1_capture_output(screen.copies, 0, screen.output);
    zwlr_screencopy_frame_v1_add_listener(screen.frame, &frame_listener, &screen);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wlr_screencopy FD\n");
        return 2;
    }
    Screen screen;
    screen.driver = std::atoi(argv[1]);
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wlr_screencopy: no compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &screen);
    wl_display_roundtrip(display);
    if (!screen.shm || !screen.output || !screen.copies) {
        std::fprintf(stderr,
                     "wlr_screencopy: the compositor offers no screen copies of version 2\n");
        return 1;
    }
    for (;;) {
        while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
        if (wl_display_flush(display) < 0 && errno != EAGAIN) return 1;
        pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {screen.driver, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            wl_display_cancel_read(display);
            if (errno == EINTR) continue;
            return 1;
        }
        if (fds[0].revents & POLLIN) {
            if (wl_display_read_events(display) < 0) return 1;
        } else {
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0) return 1;
        if (fds[0].revents & (POLLERR | POLLHUP)) return 1;
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char request[64];
            const ssize_t got = ::recv(screen.driver, request, sizeof request, 0);
            if (got <= 0) return 0;
            if (std::string_view(request, static_cast<std::size_t>(got)) == "copy") copy(screen);
        }
    }
}
