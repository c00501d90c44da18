// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/driver/damage.h"
#include "tests/e2e/driver/image.h"
#include "tests/e2e/driver/processes.h"

namespace e2e {

// One client connection that finds windows, types, captures and sends close requests, and
// hears of every change of the windows: their creation, mapping, size, properties, focus, and
// the drawing of the windows it watches. Its waits end on those events.
class XSession {
public:
    explicit XSession(const std::string& display);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Waits until `done` holds: tests it, then again after each batch of events that the
    // connection brings. True once it holds; false at the deadline, or when one of `ends`
    // becomes readable first (a process's end, say) and `done` still does not hold.
    bool await(const std::function<bool()>& done, Clock::time_point deadline = deadline_after(),
               const std::vector<int>& ends = {});
    // Makes the window's drawing an event that ends a wait of `await` (DAMAGE).
    void watch_drawing(Window window);
    void forget_drawing(Window window);
    // How many key presses reached the window, counted from the first call for it.
    int key_presses(Window window);

    // The first viewable window anywhere in the tree whose name is `name`.
    std::optional<Window> find_window(const std::string& name);
    // Waits for one; throws when none appeared by the deadline (or one of `ends` came first).
    Window wait_window(const std::string& name, Clock::time_point deadline = deadline_after(),
                       const std::vector<int>& ends = {});
    bool exists(Window window);
    std::string name_of(Window window);
    // Size and position on the screen.
    XWindowAttributes attributes(Window window);
    bool has_size(Window window, int width, int height);
    bool root_has_window_manager();
    // A property of the window as atoms' names (e.g. _NET_WM_STATE), or as its raw bytes
    // (format 8); empty when the window has none.
    std::vector<std::string> atom_names(Window window, const std::string& property);
    std::string property_bytes(Window window, const std::string& property);
    std::vector<long> cardinals(Window window, const std::string& property);
    // The window that has the keyboard focus, and where a window's top-left corner is on the
    // screen.
    Window input_focus();
    // The tree of windows with their names and whether they show, for a failure's message.
    std::string describe_windows();
    Point on_screen(Window window);

    // Gives the window the keyboard focus, and waits until the server reports it there.
    bool focus(Window window);
    // Takes the keyboard focus away from every window, and waits until that is reported.
    bool focus_nowhere();
    // Types printable ASCII, tabs and returns, each with the modifiers its layout needs.
    void type(const std::string& text);
    // The same keys as fast as the X server takes them, each request not waited for.
    void flood(const std::string& text);
    // Types a letter with its key of the keyboard's layout and the modifiers its level needs;
    // false when the layout has no key for it.
    bool type_letter(char32_t letter);
    // A chord of key names joined by "+", e.g. "Return", "Control_L+Pause", "Alt_L+Return";
    // "AltGr" is the key right of the space bar, whatever the layout makes of it.
    void key(const std::string& chord);
    // Presses (or releases) one key by its key name, e.g. "Alt_L", and leaves it so.
    void hold(const std::string& key_name, bool down);
    // Moves the pointer to a point of the window.
    void point_at(Window window, int x, int y);
    // Presses and releases a mouse button (1 the left, 3 the right) at a point of the window.
    void click(Window window, int x, int y, int button = 1);
    // Presses (or releases) a mouse button where the pointer is, and leaves it so.
    void press_button(int button, bool down);
    void request_close(Window window);
    // Closes the connection of the client that made the window, as the server does when it
    // goes away.
    void kill_client(Window window);
    // Asks the window manager to take the window out of full screen, as a pager or a panel
    // does.
    void leave_full_screen(Window window);
    // Resizes the window from outside, as a tiling window manager does; true once the server
    // reported the window at that size.
    bool resize(Window window, int width, int height);
    // Whether the server reported the window at that size since it was last forgotten.
    bool was_sized(Window window, int width, int height);
    void forget_sizes(Window window);
    // Lays a window of the server over `area` of the screen and takes it away again, so that
    // whatever it covered is exposed and drawn again by its client.
    void expose(int x, int y, int width, int height);

    Image capture(Window window);
    Display* display() const { return display_; }

private:
    std::optional<Window> search(Window under, const std::string& name);
    unsigned keycode_named(const char* key_name);  // By the keyboard's key name, e.g. RALT.
    void type(const std::string& text, bool synced);
    bool type_symbol(KeySym symbol, bool synced);
    void press(unsigned keycode, bool down, bool synced = true);
    void stroke(const std::vector<unsigned>& modifiers, unsigned keycode, bool synced);
    // Hears of everything the window and, below it, its children do.
    void listen(Window window);
    void listen_below(Window window);
    void handle(const XEvent& event);
    void read_events();

    Display* display_ = nullptr;
    bool damage_ = false;
    std::map<Window, std::unique_ptr<DamageWatch>> drawings_;
    std::map<Window, int> key_presses_;
    std::map<Window, std::vector<Point>> configured_;  // The sizes each window was given.
};

}  // namespace e2e
