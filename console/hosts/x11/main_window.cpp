// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/x11/main_window.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "console/hosts/x11/window_hints.h"
#include "console/model/picture.h"

namespace console::x11 {

namespace {

// The desktop entry's id (CMake's PACKAGE_ID), by which the desktop links a window to its menu
// entry and icon.
constexpr const char* app_id = PERSONAL_PAGE_APP_ID;
constexpr const char* instance_name = "personal_page";

constexpr std::uint32_t net_wm_state_remove = 0;
constexpr std::uint32_t net_wm_state_add = 1;
constexpr std::uint32_t from_an_application = 1;

// The buttons and the drag with the first one held are the selection's and the paste's.
constexpr std::uint32_t main_events =
    XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_FOCUS_CHANGE |
    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE |
    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_BUTTON_1_MOTION;

}  // namespace

void identify_window(Connection& connection, xcb_window_t window, const std::string& title,
                     xcb_atom_t type) {
    const Atoms& atoms = connection.atoms();
    connection.set_property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, title);
    connection.set_property(window, atoms.net_wm_name, atoms.utf8_string, title);
    connection.set_property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                            class_property(instance_name, app_id));
    const std::vector<std::uint32_t> icon = icon_property({16, 32, 48});
    connection.set_property(window, atoms.net_wm_icon, XCB_ATOM_CARDINAL, icon.data(), icon.size());
    connection.set_property(window, atoms.net_wm_window_type, XCB_ATOM_ATOM, &type, 1);
    connection.set_property(window, atoms.wm_protocols, XCB_ATOM_ATOM, &atoms.wm_delete_window, 1);
    // The keyboard's focus is the window manager's to give; the window takes it.
    const std::array<std::uint32_t, 9> hints = {1 /* input */ | 2 /* state */, 1, 1 /* normal */};
    connection.set_property(window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, hints.data(),
                            hints.size());
    const auto pid = static_cast<std::uint32_t>(::getpid());
    connection.set_property(window, atoms.net_wm_pid, XCB_ATOM_CARDINAL, &pid, 1);
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0)
        connection.set_property(window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, host);
}

void give_focus(Connection& connection, xcb_window_t window) {
    if (connection.window_manager_running())
        connection.ask_window_manager(window, connection.atoms().net_active_window,
                                      {from_an_application, XCB_CURRENT_TIME, 0, 0, 0});
    else
        xcb_set_input_focus(connection.xcb(), XCB_INPUT_FOCUS_POINTER_ROOT, window,
                            XCB_CURRENT_TIME);
}

MainWindow::MainWindow(Connection& connection, int factor)
    : connection_(connection), factor_(factor), width_(own_width()), height_(own_height()) {
    xcb_connection_t* c = connection_.xcb();
    id_ = xcb_generate_id(c);
    const Rect at = centred_on(connection_.monitors().front(), width_, height_);
    // Black where nothing is painted yet, and around the picture in full screen.
    const std::array<std::uint32_t, 2> values = {connection_.screen().black_pixel, main_events};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, id_, connection_.root(),
                      static_cast<std::int16_t>(at.x), static_cast<std::int16_t>(at.y),
                      static_cast<std::uint16_t>(width_), static_cast<std::uint16_t>(height_), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, connection_.screen().root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values.data());
    identify_window(connection_, id_, "Untitled", connection_.atoms().net_wm_window_type_normal);
    const auto hints = normal_hints({width_, height_, true, at});
    connection_.set_property(id_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, hints.data(),
                             hints.size());
    xcb_map_window(c, id_);
}

MainWindow::~MainWindow() {
    xcb_destroy_window(connection_.xcb(), id_);
}

int MainWindow::own_width() const {
    return picture_width * factor_;
}

int MainWindow::own_height() const {
    return picture_height * factor_;
}

void MainWindow::hold_size(bool fixed) {
    const auto hints = normal_hints({own_width(), own_height(), fixed, std::nullopt});
    connection_.set_property(id_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, hints.data(),
                             hints.size());
}

void MainWindow::put_size_back() {
    const std::array<std::uint32_t, 2> size = {static_cast<std::uint32_t>(own_width()),
                                               static_cast<std::uint32_t>(own_height())};
    xcb_configure_window(connection_.xcb(), id_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         size.data());
}

bool MainWindow::configured(int width, int height) {
    const bool changed = width != width_ || height != height_;
    width_ = width;
    height_ = height;
    // Only the full-screen view changes the window's size; anything else is put back.
    if (!full_screen_wanted_ && !full_screen_shown_ &&
        (width != own_width() || height != own_height()))
        put_size_back();
    return changed;
}

bool MainWindow::state_holds(xcb_atom_t state) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_.xcb(),
        xcb_get_property(connection_.xcb(), 0, id_, connection_.atoms().net_wm_state, XCB_ATOM_ATOM,
                         0, 64),
        nullptr);
    if (!reply) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / 4;
    bool holds = false;
    for (int n = 0; n < count; ++n) holds = holds || atoms[n] == state;
    std::free(reply);
    return holds;
}

void MainWindow::state_changed() {
    const Atoms& atoms = connection_.atoms();
    const bool was_shown = full_screen_shown_;
    full_screen_shown_ = state_holds(atoms.net_wm_state_fullscreen);
    if (full_screen_shown_) return;
    if (was_shown) {
        // The window manager left full screen, asked to or by itself: the window's own size
        // again, held as before.
        full_screen_wanted_ = false;
        hold_size(true);
        put_size_back();
        return;
    }
    // Maximised anyway, though it cannot grow: its own size again.
    if (state_holds(atoms.net_wm_state_maximized_vert) ||
        state_holds(atoms.net_wm_state_maximized_horz)) {
        connection_.ask_window_manager(id_, atoms.net_wm_state,
                                       {net_wm_state_remove, atoms.net_wm_state_maximized_vert,
                                        atoms.net_wm_state_maximized_horz, from_an_application, 0});
        put_size_back();
    }
}

void MainWindow::mapped() {
    // Without a window manager nobody gives the window the keyboard: it takes it.
    if (!reparented_ && !connection_.window_manager_running())
        xcb_set_input_focus(connection_.xcb(), XCB_INPUT_FOCUS_POINTER_ROOT, id_, XCB_CURRENT_TIME);
}

void MainWindow::toggle_full_screen() {
    const Atoms& atoms = connection_.atoms();
    // Judged by what the window manager shows, so that a full screen it left by itself, or
    // never granted, is not taken for one.
    full_screen_shown_ = state_holds(atoms.net_wm_state_fullscreen);
    if (full_screen_shown_) {
        full_screen_wanted_ = false;
        connection_.ask_window_manager(
            id_, atoms.net_wm_state,
            {net_wm_state_remove, atoms.net_wm_state_fullscreen, 0, from_an_application, 0});
        return;
    }
    // Some window managers refuse full screen to a window that cannot grow.
    full_screen_wanted_ = true;
    hold_size(false);
    connection_.ask_window_manager(
        id_, atoms.net_wm_state,
        {net_wm_state_add, atoms.net_wm_state_fullscreen, 0, from_an_application, 0});
}

}  // namespace console::x11
