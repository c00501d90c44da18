// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/x11/x11_connection.h"

#include <xcb/randr.h>
#include <xcb/shm.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "console/hosts/x11/window_hints.h"
#include "console/hosts/x11/xcb_xkb.h"

namespace console::x11 {

namespace {

// Replies are freed as soon as they are read.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply>
Owned<Reply> owned(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

// The screen's pixels as the picture's: 24-bit TrueColor, red, green and blue bytes in a 32-bit
// pixel in the machine's byte order.
bool takes_picture_pixels(const xcb_setup_t* setup, const xcb_screen_t* screen) {
    if (screen->root_depth != 24) return false;
    const bool little_endian = [] {
        const std::uint16_t probe = 1;
        return *reinterpret_cast<const std::uint8_t*>(&probe) == 1;
    }();
    if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != little_endian) return false;
    bool thirty_two = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == 24) thirty_two = f.data->bits_per_pixel == 32;
    if (!thirty_two) return false;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
        if (d.data->depth != 24) continue;
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            const xcb_visualtype_t& visual = *v.data;
            if (visual.visual_id != screen->root_visual) continue;
            return visual._class == XCB_VISUAL_CLASS_TRUE_COLOR && visual.red_mask == 0xFF0000 &&
                   visual.green_mask == 0xFF00 && visual.blue_mask == 0xFF;
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<Connection> Connection::open(std::string& why) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        why = "no X display (DISPLAY is not set)";
        return nullptr;
    }
    int screen_number = 0;
    xcb_connection_t* connection = xcb_connect(display, &screen_number);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        why = std::string("no X server answers at ") + display;
        return nullptr;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_t* screen = nullptr;
    auto screens = xcb_setup_roots_iterator(setup);
    for (int n = 0; screens.rem; ++n, xcb_screen_next(&screens))
        if (n == screen_number) screen = screens.data;
    if (!screen || !takes_picture_pixels(setup, screen)) {
        xcb_disconnect(connection);
        why = std::string("the screen of ") + display + " has no 24-bit TrueColor pixels";
        return nullptr;
    }
    std::unique_ptr<Connection> opened(new Connection(connection, screen));
    opened->intern_atoms();
    opened->query_extensions();
    if (opened->lost()) {
        why = std::string("the X server at ") + display + " closed the connection";
        return nullptr;
    }
    return opened;
}

Connection::Connection(xcb_connection_t* connection, xcb_screen_t* screen)
    : connection_(connection), screen_(screen) {}

Connection::~Connection() {
    xcb_disconnect(connection_);
}

void Connection::intern_atoms() {
    const std::pair<const char*, xcb_atom_t Atoms::*> names[] = {
        {"WM_PROTOCOLS", &Atoms::wm_protocols},
        {"WM_DELETE_WINDOW", &Atoms::wm_delete_window},
        {"UTF8_STRING", &Atoms::utf8_string},
        {"_NET_WM_NAME", &Atoms::net_wm_name},
        {"_NET_WM_ICON", &Atoms::net_wm_icon},
        {"_NET_WM_PID", &Atoms::net_wm_pid},
        {"_NET_WM_STATE", &Atoms::net_wm_state},
        {"_NET_WM_STATE_FULLSCREEN", &Atoms::net_wm_state_fullscreen},
        {"_NET_WM_STATE_ABOVE", &Atoms::net_wm_state_above},
        {"_NET_WM_STATE_MAXIMIZED_VERT", &Atoms::net_wm_state_maximized_vert},
        {"_NET_WM_STATE_MAXIMIZED_HORZ", &Atoms::net_wm_state_maximized_horz},
        {"_NET_WM_WINDOW_TYPE", &Atoms::net_wm_window_type},
        {"_NET_WM_WINDOW_TYPE_NORMAL", &Atoms::net_wm_window_type_normal},
        {"_NET_WM_WINDOW_TYPE_DIALOG", &Atoms::net_wm_window_type_dialog},
        {"_NET_ACTIVE_WINDOW", &Atoms::net_active_window},
        {"_NET_SUPPORTING_WM_CHECK", &Atoms::net_supporting_wm_check},
        {"CLIPBOARD", &Atoms::clipboard},
        {"TARGETS", &Atoms::targets},
        {"TEXT", &Atoms::text},
        {"TIMESTAMP", &Atoms::timestamp},
        {"INCR", &Atoms::incr},
        {"PERSONAL_PAGE_PASTE", &Atoms::paste_property},
    };
    // Every request first, the extensions' queries too, then every reply: one round trip for
    // all of them.
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const auto& [name, atom] : names)
        cookies.push_back(
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name));
    xcb_prefetch_extension_data(connection_, &xcb_shm_id);
    xcb_prefetch_extension_data(connection_, &xcb_randr_id);
    xcb_prefetch_extension_data(connection_, &xcb_xkb_id);
    xcb_prefetch_maximum_request_length(connection_);
    for (std::size_t n = 0; n < cookies.size(); ++n)
        if (auto reply = owned(xcb_intern_atom_reply(connection_, cookies[n], nullptr)))
            atoms_.*(names[n].second) = reply->atom;
}

void Connection::query_extensions() {
    // The answers were asked for with the atoms' (prefetch_extensions): no round trip of
    // their own.
    const auto shm = xcb_get_extension_data(connection_, &xcb_shm_id);
    if (shm && shm->present) shm_completion_ = shm->first_event + XCB_SHM_COMPLETION;
    const auto randr = xcb_get_extension_data(connection_, &xcb_randr_id);
    if (randr && randr->present) {
        // Monitors came with RandR 1.5.
        auto version = owned(xcb_randr_query_version_reply(
            connection_, xcb_randr_query_version(connection_, 1, 5), nullptr));
        randr_monitors_ = version && (version->major_version > 1 || version->minor_version >= 5);
    }
    max_request_bytes_ = static_cast<std::size_t>(xcb_get_maximum_request_length(connection_)) * 4;
}

int Connection::density_factor() {
    auto reply = owned(
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, root(), XCB_ATOM_RESOURCE_MANAGER,
                                                XCB_ATOM_STRING, 0, 1 << 20),
                               nullptr));
    if (!reply || reply->format != 8) return 1;
    const std::string resources(
        static_cast<const char*>(xcb_get_property_value(reply.get())),
        static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    return x11::density_factor(resources.c_str());
}

std::vector<Rect> Connection::monitors() {
    std::vector<Rect> found;
    if (randr_monitors_) {
        auto reply = owned(xcb_randr_get_monitors_reply(
            connection_, xcb_randr_get_monitors(connection_, root(), 1), nullptr));
        if (reply) {
            for (auto m = xcb_randr_get_monitors_monitors_iterator(reply.get()); m.rem;
                 xcb_randr_monitor_info_next(&m)) {
                const Rect area{m.data->x, m.data->y, m.data->width, m.data->height};
                // The primary monitor first: it is the one a window with no overlap goes to.
                if (m.data->primary)
                    found.insert(found.begin(), area);
                else
                    found.push_back(area);
            }
        }
    }
    if (found.empty()) found.push_back({0, 0, screen_->width_in_pixels, screen_->height_in_pixels});
    return found;
}

bool Connection::window_manager_running() {
    auto reply = owned(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root(), atoms_.net_supporting_wm_check, XCB_ATOM_WINDOW, 0,
                         1),
        nullptr));
    return reply && xcb_get_property_value_length(reply.get()) == 4;
}

Rect Connection::on_screen(xcb_window_t window, int width, int height) {
    auto reply = owned(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root(), 0, 0), nullptr));
    if (!reply) return {0, 0, width, height};
    return {reply->dst_x, reply->dst_y, width, height};
}

void Connection::set_property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                              std::string_view bytes) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                        static_cast<std::uint32_t>(bytes.size()), bytes.data());
}

void Connection::set_property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                              const std::uint32_t* values, std::size_t count) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, type, 32,
                        static_cast<std::uint32_t>(count), values);
}

void Connection::ask_window_manager(xcb_window_t window, xcb_atom_t message,
                                    const std::array<std::uint32_t, 5>& data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = message;
    for (std::size_t n = 0; n < data.size(); ++n) event.data.data32[n] = data[n];
    xcb_send_event(connection_, 0, root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
}

}  // namespace console::x11
