// SPDX-License-Identifier: GPL-2.0-or-later
// The driver's pointer on a wlroots compositor, which has none when it runs headless: one
// virtual pointer of the seat for a whole run.
//   wlr_virtual_pointer FD
// makes the pointer, then sends "ready" on FD (a sequenced-packet socket) once the compositor
// has it. Each message from the driver then holds lines, each one request, sent to the
// compositor in order, each as a frame of its own:
//   move X Y WIDTH HEIGHT     the pointer to (X, Y) of an area of WIDTH by HEIGHT that stands
//                             for the whole of the outputs
//   button CODE 1|0           the button with that evdev code pressed or released
//   sync                      answered with "synced" once the compositor has had every request
//                             before
// It ends when the driver closes FD, or with 1 when the compositor goes away.
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "virtual-pointer-client-protocol.h"
#include "wlr_virtual_device.h"

namespace {

using virtual_device::now_ms;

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
    if (request == "sync") return virtual_device::sync(display, driver);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wlr_virtual_pointer FD\n");
        return 2;
    }
    const int driver = std::atoi(argv[1]);
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wlr_virtual_pointer: no compositor\n");
        return 1;
    }
    const virtual_device::Globals globals =
        virtual_device::find_globals(display, zwlr_virtual_pointer_manager_v1_interface);
    if (!globals.seat || !globals.manager) {
        std::fprintf(stderr, "wlr_virtual_pointer: the compositor offers no virtual pointers\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(
        static_cast<zwlr_virtual_pointer_manager_v1*>(globals.manager), globals.seat);
    return virtual_device::serve(
        display, driver, "wlr_virtual_pointer",
        [&](const std::string& line) { return handle(line, pointer, display, driver); });
}
