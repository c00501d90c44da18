// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <xcb/xcb.h>

#include <string>

#include "console/hosts/x11/x11_connection.h"

namespace console::x11 {

// What every window of the program tells the window manager: its title, the desktop entry's
// id as its class, the program's icon, its process, and that it takes the keyboard and answers
// WM_DELETE_WINDOW.
void identify_window(Connection& connection, xcb_window_t window, const std::string& title,
                     xcb_atom_t type);

// Gives the keyboard to the window: directly where no window manager runs, through the window
// manager where one does (it decides whom the keyboard goes to).
void give_focus(Connection& connection, xcb_window_t window);

// The program's main window: 640x400 times the desktop's factor, titled "Untitled", held at
// that size (WM_NORMAL_HINTS, and set back when a window manager changes it anyway), and the
// full-screen view that Alt+Enter asks of the window manager.
class MainWindow {
public:
    MainWindow(Connection& connection, int factor);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    xcb_window_t id() const { return id_; }
    int factor() const { return factor_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The window's events. configured() tells whether the window's size changed.
    bool configured(int width, int height);
    void state_changed();
    void reparented() { reparented_ = true; }
    void mapped();
    // Alt+Enter: full screen when the window does not show it now, else back.
    void toggle_full_screen();

private:
    int own_width() const;
    int own_height() const;
    void hold_size(bool fixed);
    void put_size_back();
    bool state_holds(xcb_atom_t state);

    Connection& connection_;
    xcb_window_t id_ = 0;
    int factor_ = 1;
    int width_ = 0;
    int height_ = 0;
    bool reparented_ = false;
    bool full_screen_wanted_ = false;  // Asked of the window manager, shown or not yet.
    bool full_screen_shown_ = false;   // The window manager's _NET_WM_STATE says so.
};

}  // namespace console::x11
