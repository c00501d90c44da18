// SPDX-License-Identifier: GPL-2.0-or-later
// The driver's keyboard and pointer under KDE's compositor, kwin, which has none when it runs
// headless: one fake input device of kwin's (org_kde_kwin_fake_input, version 4 for keys) for
// the whole run. kwin makes the device for this client's connection and ends it with it.
//   kwin_remote FD
// authenticates the device, waits until the seat of the Wayland display of WAYLAND_DISPLAY (whose
// socket listens before kwin starts: the driver hands it over) has the device's keyboard and
// pointer, and sends "ready" on FD (a sequenced-packet socket). Each message from the driver then
// holds lines, each one request, sent to kwin in order:
//   key CODE 1|0                 the key with that evdev code pressed or released
//   modifiers D L K G            taken and dropped: kwin's own keyboard state follows the keys
//   move X Y WIDTH HEIGHT        the pointer to (X, Y) of an area of WIDTH by HEIGHT that stands
//                                for the output
//   button CODE 1|0              the pointer's button with that evdev code pressed or released
//   sync                         answered "synced" once kwin has had every request before
// It ends when the driver closes FD, or with 1 when kwin goes away.
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "fake-input-client-protocol.h"
#include "wlr_virtual_device.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace {

struct Remote {
    wl_seat* seat = nullptr;
    std::uint32_t capabilities = 0;
    wl_output* output = nullptr;
    org_kde_kwin_fake_input* input = nullptr;
    zxdg_output_manager_v1* outputs = nullptr;
    // The output's size in kwin's logical units, in which the pointer moves.
    int width = 0, height = 0;
};

void on_capabilities(void* data, wl_seat*, std::uint32_t capabilities) {
    static_cast<Remote*>(data)->capabilities = capabilities;
}

void on_seat_name(void*, wl_seat*, const char*) {}

const wl_seat_listener seat_listener = {on_capabilities, on_seat_name};

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t version) {
    auto* remote = static_cast<Remote*>(data);
    const std::string_view which = interface;
    if (which == wl_seat_interface.name && !remote->seat) {
        remote->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        wl_seat_add_listener(remote->seat, &seat_listener, remote);
    } else if (which == wl_output_interface.name && !remote->output) {
        // The driver's kwin has one output.
        remote->output =
            static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
    } else if (which == org_kde_kwin_fake_input_interface.name && version >= 4) {
        remote->input = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
    } else if (which == zxdg_output_manager_v1_interface.name && version >= 2) {
        remote->outputs = static_cast<zxdg_output_manager_v1*>(
            wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, 2));
    }
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registry_listener = {on_global, on_global_remove};

void on_logical_position(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}

void on_logical_size(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
    auto* remote = static_cast<Remote*>(data);
    remote->width = width;
    remote->height = height;
}

void on_output_done(void*, zxdg_output_v1*) {}
void on_output_name(void*, zxdg_output_v1*, const char*) {}
void on_output_description(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener output_listener = {
    on_logical_position, on_logical_size, on_output_done, on_output_name, on_output_description};

// One line of the driver's; false for one it does not know.
bool handle(const std::string& line, Remote& remote, wl_display* display, int driver) {
    std::istringstream words(line);
    std::string request;
    words >> request;
    if (request == "key" || request == "button") {
        std::uint32_t code = 0, down = 0;
        if (!(words >> code >> down)) return false;
        // Both take the pressed state as wl_keyboard and wl_pointer do: 1 pressed, 0 released.
        if (request == "key")
            org_kde_kwin_fake_input_keyboard_key(remote.input, code, down ? 1 : 0);
        else
            org_kde_kwin_fake_input_button(remote.input, code, down ? 1 : 0);
        return true;
    }
    if (request == "modifiers") return true;
    if (request == "move") {
        double x = 0, y = 0, width = 0, height = 0;
        if (!(words >> x >> y >> width >> height) || width <= 0 || height <= 0) return false;
        org_kde_kwin_fake_input_pointer_motion_absolute(
            remote.input, wl_fixed_from_double(x * remote.width / width),
            wl_fixed_from_double(y * remote.height / height));
        return true;
    }
    if (request == "sync") return virtual_device::sync(display, driver);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kwin_remote FD\n");
        return 2;
    }
    const int driver = std::atoi(argv[1]);
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "kwin_remote: no compositor\n");
        return 1;
    }
    Remote remote;
    wl_registry_add_listener(wl_display_get_registry(display), &registry_listener, &remote);
    wl_display_roundtrip(display);
    if (!remote.seat || !remote.output || !remote.input || !remote.outputs) {
        std::fprintf(stderr,
                     "kwin_remote: kwin offers no fake input of version 4 or no output sizes "
                     "(are its permission checks off?)\n");
        return 1;
    }
    // kwin takes a fake device's events only once the client has said who it is.
    org_kde_kwin_fake_input_authenticate(remote.input, "personal page tests",
                                         "the end-to-end tests type into the program");
    zxdg_output_v1_add_listener(
        zxdg_output_manager_v1_get_xdg_output(remote.outputs, remote.output), &output_listener,
        &remote);
    // A window learns of the seat's keyboard and pointer only when the seat gains them: the run
    // waits until kwin's seat has the device's, before the program starts.
    constexpr std::uint32_t both = WL_SEAT_CAPABILITY_KEYBOARD | WL_SEAT_CAPABILITY_POINTER;
    bool gone = wl_display_roundtrip(display) < 0;
    while (!gone && ((remote.capabilities & both) != both || !remote.width))
        gone = wl_display_dispatch(display) < 0;
    if (gone) return 1;
    return virtual_device::serve(display, driver, "kwin_remote", [&](const std::string& line) {
        return handle(line, remote, display, driver);
    });
}
