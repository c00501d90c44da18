// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/model/geometry.h"

namespace console::x11 {

// The atoms the program's windows use, interned once at the start.
struct Atoms {
    xcb_atom_t wm_protocols = 0;
    xcb_atom_t wm_delete_window = 0;
    xcb_atom_t utf8_string = 0;
    xcb_atom_t net_wm_name = 0;
    xcb_atom_t net_wm_icon = 0;
    xcb_atom_t net_wm_pid = 0;
    xcb_atom_t net_wm_state = 0;
    xcb_atom_t net_wm_state_fullscreen = 0;
    xcb_atom_t net_wm_state_above = 0;
    xcb_atom_t net_wm_state_maximized_vert = 0;
    xcb_atom_t net_wm_state_maximized_horz = 0;
    xcb_atom_t net_wm_window_type = 0;
    xcb_atom_t net_wm_window_type_normal = 0;
    xcb_atom_t net_wm_window_type_dialog = 0;
    xcb_atom_t net_active_window = 0;
    xcb_atom_t net_supporting_wm_check = 0;
    // The selections: the clipboard, the targets a text is offered as, and the property a
    // paste is delivered into.
    xcb_atom_t clipboard = 0;
    xcb_atom_t targets = 0;
    xcb_atom_t text = 0;
    xcb_atom_t timestamp = 0;
    xcb_atom_t incr = 0;
    xcb_atom_t paste_property = 0;
};

// The connection to the X server and what the program's windows need to know about it: the
// screen, its pixel format, the atoms, the shared-memory and monitor extensions, and the
// desktop's density. Used by the window thread only.
class Connection {
public:
    // Connects to the display that DISPLAY names; null, with the reason in `why`, when there is
    // no X server there or its screen cannot show the picture's pixels as they are.
    static std::unique_ptr<Connection> open(std::string& why);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* xcb() const { return connection_; }
    const xcb_screen_t& screen() const { return *screen_; }
    xcb_window_t root() const { return screen_->root; }
    const Atoms& atoms() const { return atoms_; }
    bool lost() const { return xcb_connection_has_error(connection_) != 0; }

    // MIT-SHM, and the event that tells that the server has read a shared-memory image.
    bool has_shared_memory() const { return shm_completion_ != 0; }
    std::uint8_t shm_completion_event() const { return shm_completion_; }
    // The longest request the server takes, in bytes.
    std::size_t max_request_bytes() const { return max_request_bytes_; }

    // The desktop's density factor, from Xft.dpi in the root window's RESOURCE_MANAGER.
    int density_factor();
    // The monitors from RandR, the one screen where the server has none to tell.
    std::vector<Rect> monitors();
    // Whether a window manager runs (it names itself on the root window).
    bool window_manager_running();
    // Where the window's top-left corner is on the screen.
    Rect on_screen(xcb_window_t window, int width, int height);

    // Property writers, each one request.
    void set_property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                      std::string_view bytes);
    void set_property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                      const std::uint32_t* values, std::size_t count);
    // A client message to the root window, as EWMH asks of a client that wants the window
    // manager to change one of its windows.
    void ask_window_manager(xcb_window_t window, xcb_atom_t message,
                            const std::array<std::uint32_t, 5>& data);

private:
    explicit Connection(xcb_connection_t* connection, xcb_screen_t* screen);
    void intern_atoms();
    void query_extensions();

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    Atoms atoms_;
    std::uint8_t shm_completion_ = 0;
    bool randr_monitors_ = false;
    std::size_t max_request_bytes_ = 0;
};

}  // namespace console::x11
