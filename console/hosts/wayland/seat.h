// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <memory>

#include "console/hosts/linux/keyboard.h"
#include "console/hosts/wayland/clipboard.h"
#include "console/hosts/wayland/key_repeat.h"
#include "console/hosts/wayland/surface.h"

struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_shm;
struct wl_surface;
struct wl_array;
struct wl_cursor_theme;

namespace console::wayland {

class Globals;
class Seat;

// What a seat's keyboard and pointer tell the host, for the host's own surfaces.
class SeatListener {
public:
    virtual void keyboard_entered(Seat& seat, wl_surface* surface) = 0;
    virtual void keyboard_left(Seat& seat, wl_surface* surface) = 0;
    // A key went down (or repeats) on the surface that has this seat's keyboard, or went up;
    // `keycode` is xkbcommon's, `time` the event's in milliseconds. True when the key may
    // repeat while held.
    virtual bool key_pressed(Seat& seat, std::uint32_t keycode, bool repeat,
                             std::uint32_t time) = 0;
    virtual void key_released(Seat& seat, std::uint32_t keycode, std::uint32_t time) = 0;
    // The pointer came onto a point of the surface or moved there, in the surface's units.
    virtual void pointer_moved(Seat& seat, wl_surface* surface, double x, double y) = 0;
    virtual void pointer_left(Seat& seat, wl_surface* surface) = 0;
    // A button went down or up at the pointer's point of the surface; `serial` is the event's,
    // which a request to move the window or open its menu names; `time` its time in ms.
    virtual void pointer_button(Seat& seat, wl_surface* surface, double x, double y,
                                PointerButton button, bool pressed, std::uint32_t serial,
                                std::uint32_t time) = 0;
    // Whether the surface is one of the host's own.
    virtual bool owns(wl_surface* surface) const = 0;

protected:
    ~SeatListener() = default;
};

// One seat, which it owns and releases: its keyboard with the keymap the compositor sent, the
// key repeat the client makes itself, and its pointer with the cursor from the cursor theme. A
// seat may come without a keyboard or a pointer, and gain or lose them while the program runs.
class Seat {
public:
    Seat(wl_seat* seat, const Globals& globals, SeatListener& listener);
    ~Seat();
    Seat(const Seat&) = delete;
    Seat& operator=(const Seat&) = delete;

    wl_seat* seat() const { return seat_; }
    // The serial of the last key or button this seat pressed: a copy names it.
    std::uint32_t input_serial() const { return input_serial_; }
    // The seat's clipboard and primary selection, once the globals are bound; null before, or
    // where the compositor offers no clipboard.
    SeatClipboard* clipboard() { return clipboard_.get(); }
    void start_clipboard();
    // What the keys mean, from the keymap the compositor sent.
    xkb::Keyboard& keyboard() { return keyboard_; }
    const KeyRepeat& repeat() const { return repeat_; }
    // Presses the held key once more if its repeat is due at `now`.
    void repeat_if_due(KeyRepeat::TimePoint now);
    // The held key is not to repeat any more.
    void stop_repeat(std::uint32_t keycode);
    // The host's surface that has this seat's keyboard; null when none has.
    wl_surface* keyboard_focus() const { return keyboard_focus_; }
    // The surface is going away: neither the keyboard nor the pointer is on it any more.
    void forget(wl_surface* surface);

private:
    static void on_capabilities(void* data, wl_seat* seat, std::uint32_t capabilities);
    static void on_keymap(void* data, wl_keyboard* keyboard, std::uint32_t format, int fd,
                          std::uint32_t size);
    static void on_enter(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                         wl_surface* surface, wl_array* keys);
    static void on_leave(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                         wl_surface* surface);
    static void on_key(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time,
                       std::uint32_t key, std::uint32_t state);
    static void on_modifiers(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                             std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                             std::uint32_t group);
    static void on_repeat_info(void* data, wl_keyboard* keyboard, std::int32_t rate,
                               std::int32_t delay);
    static void on_pointer_enter(void* data, wl_pointer* pointer, std::uint32_t serial,
                                 wl_surface* surface, std::int32_t x, std::int32_t y);
    static void on_pointer_leave(void* data, wl_pointer* pointer, std::uint32_t serial,
                                 wl_surface* surface);
    static void on_motion(void* data, wl_pointer* pointer, std::uint32_t time, std::int32_t x,
                          std::int32_t y);
    static void on_button(void* data, wl_pointer* pointer, std::uint32_t serial, std::uint32_t time,
                          std::uint32_t button, std::uint32_t state);
    void drop_keyboard();
    void drop_pointer();
    void show_cursor(std::uint32_t serial);

    wl_seat* seat_;
    const Globals& globals_;
    SeatListener& listener_;
    xkb::Keyboard keyboard_;
    wl_keyboard* wl_keyboard_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    wl_surface* keyboard_focus_ = nullptr;
    KeyRepeat repeat_;
    wl_surface* pointer_focus_ = nullptr;
    double pointer_x_ = 0;
    double pointer_y_ = 0;
    wl_cursor_theme* cursor_theme_ = nullptr;
    int cursor_scale_ = 0;
    wl_surface* cursor_surface_ = nullptr;
    std::uint32_t input_serial_ = 0;
    std::unique_ptr<SeatClipboard> clipboard_;
};

}  // namespace console::wayland
