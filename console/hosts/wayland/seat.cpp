// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/wayland/seat.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdlib>

#include "console/hosts/wayland/globals.h"

namespace console::wayland {

namespace {

// Wayland's keys are the kernel's codes; xkbcommon counts them from 8, as X11 did.
constexpr std::uint32_t xkb_offset = 8;
constexpr int cursor_size = 24;  // The cursor themes' usual size, in the surface's units.

int cursor_size_wanted() {
    if (const char* size = std::getenv("XCURSOR_SIZE"); size && *size) {
        const int value = std::atoi(size);
        if (value > 0 && value <= 256) return value;
    }
    return cursor_size;
}

}  // namespace

Seat::Seat(wl_seat* seat, const Globals& globals, SeatListener& listener)
    : seat_(seat),
      globals_(globals),
      listener_(listener),
      keyboard_(xkb::compose_locale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"),
                                    std::getenv("LANG"))) {
    static const wl_seat_listener seat_listener = {
        &Seat::on_capabilities,
        [](void*, wl_seat*, const char*) {},
    };
    wl_seat_add_listener(seat_, &seat_listener, this);
}

Seat::~Seat() {
    clipboard_.reset();
    drop_keyboard();
    drop_pointer();
    if (cursor_surface_) wl_surface_destroy(cursor_surface_);
    if (cursor_theme_) wl_cursor_theme_destroy(cursor_theme_);
    if (wl_seat_get_version(seat_) >= WL_SEAT_RELEASE_SINCE_VERSION)
        wl_seat_release(seat_);
    else
        wl_seat_destroy(seat_);
}

void Seat::drop_keyboard() {
    if (keyboard_focus_) listener_.keyboard_left(*this, keyboard_focus_);
    keyboard_focus_ = nullptr;
    repeat_.stop();
    if (wl_keyboard_) {
        if (wl_keyboard_get_version(wl_keyboard_) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
            wl_keyboard_release(wl_keyboard_);
        else
            wl_keyboard_destroy(wl_keyboard_);
    }
    wl_keyboard_ = nullptr;
}

void Seat::drop_pointer() {
    if (pointer_) {
        if (wl_pointer_get_version(pointer_) >= WL_POINTER_RELEASE_SINCE_VERSION)
            wl_pointer_release(pointer_);
        else
            wl_pointer_destroy(pointer_);
    }
    pointer_ = nullptr;
    pointer_focus_ = nullptr;
}

void Seat::on_capabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
    static const wl_keyboard_listener keyboard_listener = {
        &Seat::on_keymap, &Seat::on_enter,     &Seat::on_leave,
        &Seat::on_key,    &Seat::on_modifiers, &Seat::on_repeat_info,
    };
    static const wl_pointer_listener pointer_listener = {
        &Seat::on_pointer_enter,
        &Seat::on_pointer_leave,
        &Seat::on_motion,
        &Seat::on_button,
        [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
        [](void*, wl_pointer*) {},
        [](void*, wl_pointer*, std::uint32_t) {},
        [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
        [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
        nullptr,
    };
    auto* self = static_cast<Seat*>(data);
    const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    if (keyboard && !self->wl_keyboard_) {
        self->wl_keyboard_ = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(self->wl_keyboard_, &keyboard_listener, self);
    } else if (!keyboard && self->wl_keyboard_) {
        self->drop_keyboard();
    }
    if (pointer && !self->pointer_) {
        self->pointer_ = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(self->pointer_, &pointer_listener, self);
    } else if (!pointer && self->pointer_) {
        self->drop_pointer();
    }
}

void Seat::on_keymap(void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size) {
    auto* self = static_cast<Seat*>(data);
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0) {
        ::close(fd);
        return;
    }
    void* text = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (text == MAP_FAILED) return;
    // The map is the text with its terminating zero.
    xkb_keymap* keymap = xkb_keymap_new_from_buffer(
        self->keyboard_.context(), static_cast<const char*>(text), size - 1,
        XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    ::munmap(text, size);
    if (!keymap) return;
    self->keyboard_.use_keymap(keymap);
    xkb_keymap_unref(keymap);
    self->repeat_.stop();
}

void Seat::on_enter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
    // The keys already held as the surface gains the keyboard were pressed elsewhere: they
    // press nothing here, and do not repeat.
    auto* self = static_cast<Seat*>(data);
    if (!surface || !self->listener_.owns(surface)) return;
    self->keyboard_focus_ = surface;
    self->repeat_.stop();
    self->listener_.keyboard_entered(*self, surface);
}

void Seat::on_leave(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
    auto* self = static_cast<Seat*>(data);
    self->repeat_.stop();
    self->keyboard_.focus_lost();
    if (!self->keyboard_focus_ || (surface && surface != self->keyboard_focus_)) return;
    wl_surface* left = self->keyboard_focus_;
    self->keyboard_focus_ = nullptr;
    self->listener_.keyboard_left(*self, left);
}

void Seat::on_key(void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t time,
                  std::uint32_t key, std::uint32_t state) {
    auto* self = static_cast<Seat*>(data);
    const std::uint32_t keycode = key + xkb_offset;
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) self->input_serial_ = serial;
    if (state != WL_KEYBOARD_KEY_STATE_PRESSED) {
        self->repeat_.release(keycode);
        if (self->keyboard_focus_ && self->keyboard_.has_keymap())
            self->listener_.key_released(*self, keycode, time);
        return;
    }
    if (!self->keyboard_focus_ || !self->keyboard_.has_keymap()) return;
    const auto now = KeyRepeat::TimePoint::clock::now();
    const bool may_repeat = self->listener_.key_pressed(*self, keycode, false, time);
    if (may_repeat && self->keyboard_.repeats(keycode)) self->repeat_.press(keycode, now);
}

void Seat::on_modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                        std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
    static_cast<Seat*>(data)->keyboard_.update_modifiers(depressed, latched, locked, 0, 0, group);
}

void Seat::on_repeat_info(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
    static_cast<Seat*>(data)->repeat_.set_rate(rate, delay);
}

void Seat::repeat_if_due(KeyRepeat::TimePoint now) {
    if (!keyboard_focus_ || !keyboard_.has_keymap()) {
        repeat_.stop();
        return;
    }
    const std::optional<std::uint32_t> key = repeat_.due(now);
    if (!key) return;
    // A repeat is a press of its own, at its own time on the clock the compositor's times
    // count on.
    const auto since =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    if (!listener_.key_pressed(*this, *key, true, static_cast<std::uint32_t>(since.count())))
        repeat_.stop();
}

void Seat::stop_repeat(std::uint32_t keycode) {
    repeat_.release(keycode);
}

void Seat::forget(wl_surface* surface) {
    if (keyboard_focus_ == surface) {
        keyboard_focus_ = nullptr;
        repeat_.stop();
        keyboard_.focus_lost();
    }
    if (pointer_focus_ == surface) pointer_focus_ = nullptr;
}

void Seat::show_cursor(std::uint32_t serial) {
    const int scale = globals_.largest_output_scale();
    if (!cursor_theme_ || cursor_scale_ != scale) {
        if (cursor_theme_) wl_cursor_theme_destroy(cursor_theme_);
        cursor_theme_ = wl_cursor_theme_load(nullptr, cursor_size_wanted() * scale, globals_.shm());
        cursor_scale_ = scale;
    }
    if (!cursor_theme_) return;
    wl_cursor* cursor = wl_cursor_theme_get_cursor(cursor_theme_, "left_ptr");
    if (!cursor) cursor = wl_cursor_theme_get_cursor(cursor_theme_, "default");
    if (!cursor || cursor->image_count == 0) return;
    wl_cursor_image* image = cursor->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (!buffer) return;
    if (!cursor_surface_) cursor_surface_ = wl_compositor_create_surface(globals_.compositor());
    wl_surface_set_buffer_scale(cursor_surface_, scale);
    wl_surface_attach(cursor_surface_, buffer, 0, 0);
    wl_surface_damage_buffer(cursor_surface_, 0, 0, static_cast<std::int32_t>(image->width),
                             static_cast<std::int32_t>(image->height));
    wl_surface_commit(cursor_surface_);
    wl_pointer_set_cursor(pointer_, serial, cursor_surface_,
                          static_cast<std::int32_t>(image->hotspot_x) / scale,
                          static_cast<std::int32_t>(image->hotspot_y) / scale);
}

void Seat::on_pointer_enter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface,
                            wl_fixed_t x, wl_fixed_t y) {
    auto* self = static_cast<Seat*>(data);
    // The cursor surface is the seat's own, and the compositor's frame is the compositor's.
    if (!surface || !self->listener_.owns(surface)) {
        self->pointer_focus_ = nullptr;
        return;
    }
    self->pointer_focus_ = surface;
    self->pointer_x_ = wl_fixed_to_double(x);
    self->pointer_y_ = wl_fixed_to_double(y);
    // The same arrow over the title bar as over the picture: the window is moved, never
    // resized.
    self->show_cursor(serial);
    self->listener_.pointer_moved(*self, surface, self->pointer_x_, self->pointer_y_);
}

void Seat::on_pointer_leave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
    auto* self = static_cast<Seat*>(data);
    wl_surface* left = self->pointer_focus_;
    self->pointer_focus_ = nullptr;
    if (left) self->listener_.pointer_left(*self, left);
}

void Seat::on_motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
    auto* self = static_cast<Seat*>(data);
    self->pointer_x_ = wl_fixed_to_double(x);
    self->pointer_y_ = wl_fixed_to_double(y);
    if (self->pointer_focus_)
        self->listener_.pointer_moved(*self, self->pointer_focus_, self->pointer_x_,
                                      self->pointer_y_);
}

void Seat::on_button(void* data, wl_pointer*, std::uint32_t serial, std::uint32_t time,
                     std::uint32_t button, std::uint32_t state) {
    auto* self = static_cast<Seat*>(data);
    if (!self->pointer_focus_) return;
    const bool pressed = state == WL_POINTER_BUTTON_STATE_PRESSED;
    if (pressed) self->input_serial_ = serial;
    const PointerButton which = button == BTN_LEFT     ? PointerButton::left
                                : button == BTN_RIGHT  ? PointerButton::right
                                : button == BTN_MIDDLE ? PointerButton::middle
                                                       : PointerButton::other;
    self->listener_.pointer_button(*self, self->pointer_focus_, self->pointer_x_, self->pointer_y_,
                                   which, pressed, serial, time);
}

void Seat::start_clipboard() {
    if (clipboard_ || !globals_.data_device_manager()) return;
    clipboard_ = std::make_unique<SeatClipboard>(globals_.data_device_manager(),
                                                 globals_.primary_selection(), seat_);
}

}  // namespace console::wayland
