// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wp_fractional_scale_manager_v1;
struct wp_viewporter;
struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct wl_data_device_manager;
struct zwp_primary_selection_device_manager_v1;

namespace console::wayland {

// The compositor's globals that the window uses, bound as the compositor announces them.
// Outputs and seats come and go while the program runs. A seat bound here is handed to the
// host, whose Seat owns it from then on; the outputs stay here, and the host asks for their
// scales.
class Globals {
public:
    struct Callbacks {
        // The seat is the host's to release.
        std::function<void(std::uint32_t name, wl_seat* seat)> seat_added;
        std::function<void(std::uint32_t name)> seat_removed;
        std::function<void(wl_output* output)> output_removed;
        std::function<void()> output_changed;
    };

    Globals(wl_display* display, Callbacks callbacks);
    ~Globals();
    Globals(const Globals&) = delete;
    Globals& operator=(const Globals&) = delete;

    // What the window cannot do without; empty when everything is there.
    std::string missing() const;

    wl_display* display() const { return display_; }
    wl_compositor* compositor() const { return compositor_; }
    wl_shm* shm() const { return shm_; }
    wp_viewporter* viewporter() const { return viewporter_; }
    wp_fractional_scale_manager_v1* fractional_scale() const { return fractional_scale_; }
    xdg_wm_base* window_manager() const { return window_manager_; }
    // Where the compositor offers to draw the windows' frames; null where it offers none.
    zxdg_decoration_manager_v1* decoration_manager() const { return decoration_manager_; }
    // The clipboard, and the primary selection where the compositor offers one; null without.
    wl_data_device_manager* data_device_manager() const { return data_device_manager_; }
    zwp_primary_selection_device_manager_v1* primary_selection() const {
        return primary_selection_;
    }
    // An output's whole scale, 1 until it said otherwise; 0 for an output not known.
    int output_scale(wl_output* output) const;
    // The largest scale of all outputs, for a surface that is on none yet.
    int largest_output_scale() const;

private:
    struct Output {
        std::uint32_t name = 0;
        int scale = 1;
    };
    static void on_global(void* data, wl_registry* registry, std::uint32_t name,
                          const char* interface, std::uint32_t version);
    static void on_global_remove(void* data, wl_registry* registry, std::uint32_t name);
    static void on_output_scale(void* data, wl_output* output, std::int32_t scale);
    static void on_output_done(void* data, wl_output* output);
    static void on_ping(void* data, xdg_wm_base* window_manager, std::uint32_t serial);

    wl_display* display_;
    Callbacks callbacks_;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    wp_viewporter* viewporter_ = nullptr;
    wp_fractional_scale_manager_v1* fractional_scale_ = nullptr;
    xdg_wm_base* window_manager_ = nullptr;
    zxdg_decoration_manager_v1* decoration_manager_ = nullptr;
    wl_data_device_manager* data_device_manager_ = nullptr;
    zwp_primary_selection_device_manager_v1* primary_selection_ = nullptr;
    std::map<wl_output*, Output> outputs_;
    std::set<std::uint32_t> seats_;  // The names of the seats handed to the host.
};

}  // namespace console::wayland
