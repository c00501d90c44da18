// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/wayland/globals.h"

#include <fractional-scale-v1-client-protocol.h>
#include <primary-selection-unstable-v1-client-protocol.h>
#include <viewporter-client-protocol.h>
#include <wayland-client.h>
#include <xdg-decoration-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>

#include <algorithm>
#include <cstring>

namespace console::wayland {

namespace {

// Damage in buffer pixels needs the compositor's fourth version.
constexpr std::uint32_t compositor_version = 4;
// The output's scale and its done event came with the second.
constexpr std::uint32_t output_version = 2;
constexpr std::uint32_t seat_version = 5;  // wl_keyboard.repeat_info.
// The tiled states came with the second; the window answers every event of the fifth.
constexpr std::uint32_t window_manager_version = 5;

}  // namespace

Globals::Globals(wl_display* display, Callbacks callbacks)
    : display_(display), callbacks_(std::move(callbacks)) {
    static const wl_registry_listener listener = {&Globals::on_global, &Globals::on_global_remove};
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &listener, this);
}

Globals::~Globals() {
    // The seats went with the host's Seats, before the globals.
    for (const auto& [output, known] : outputs_) wl_output_destroy(output);
    if (decoration_manager_) zxdg_decoration_manager_v1_destroy(decoration_manager_);
    if (primary_selection_) zwp_primary_selection_device_manager_v1_destroy(primary_selection_);
    if (data_device_manager_) wl_data_device_manager_destroy(data_device_manager_);
    if (window_manager_) xdg_wm_base_destroy(window_manager_);
    if (fractional_scale_) wp_fractional_scale_manager_v1_destroy(fractional_scale_);
    if (viewporter_) wp_viewporter_destroy(viewporter_);
    if (shm_) wl_shm_destroy(shm_);
    if (compositor_) wl_compositor_destroy(compositor_);
    if (registry_) wl_registry_destroy(registry_);
}

std::string Globals::missing() const {
    if (!compositor_) return "the compositor offers no wl_compositor of version 4";
    if (!shm_) return "the compositor offers no shared memory (wl_shm)";
    if (!window_manager_) return "the compositor offers no xdg_wm_base";
    return {};
}

int Globals::output_scale(wl_output* output) const {
    const auto found = outputs_.find(output);
    return found == outputs_.end() ? 0 : found->second.scale;
}

int Globals::largest_output_scale() const {
    int largest = 1;
    for (const auto& [output, known] : outputs_) largest = std::max(largest, known.scale);
    return largest;
}

void Globals::on_global(void* data, wl_registry* registry, std::uint32_t name,
                        const char* interface, std::uint32_t version) {
    static const wl_output_listener output_listener = {
        [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
           const char*, const char*, std::int32_t) {},
        [](void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {},
        &Globals::on_output_done,
        &Globals::on_output_scale,
        nullptr,
        nullptr,
    };
    auto* self = static_cast<Globals*>(data);
    const auto is = [interface](const wl_interface& known) {
        return std::strcmp(interface, known.name) == 0;
    };
    if (is(wl_compositor_interface) && version >= compositor_version) {
        self->compositor_ = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, compositor_version));
    } else if (is(wl_shm_interface) && !self->shm_) {
        self->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (is(wp_viewporter_interface) && !self->viewporter_) {
        self->viewporter_ = static_cast<wp_viewporter*>(
            wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
    } else if (is(wp_fractional_scale_manager_v1_interface) && !self->fractional_scale_) {
        self->fractional_scale_ = static_cast<wp_fractional_scale_manager_v1*>(
            wl_registry_bind(registry, name, &wp_fractional_scale_manager_v1_interface, 1));
    } else if (is(xdg_wm_base_interface) && !self->window_manager_) {
        static const xdg_wm_base_listener window_manager_listener = {&Globals::on_ping};
        self->window_manager_ = static_cast<xdg_wm_base*>(wl_registry_bind(
            registry, name, &xdg_wm_base_interface, std::min(version, window_manager_version)));
        xdg_wm_base_add_listener(self->window_manager_, &window_manager_listener, self);
    } else if (is(zxdg_decoration_manager_v1_interface) && !self->decoration_manager_) {
        self->decoration_manager_ = static_cast<zxdg_decoration_manager_v1*>(
            wl_registry_bind(registry, name, &zxdg_decoration_manager_v1_interface, 1));
    } else if (is(wl_data_device_manager_interface) && !self->data_device_manager_) {
        self->data_device_manager_ = static_cast<wl_data_device_manager*>(wl_registry_bind(
            registry, name, &wl_data_device_manager_interface, std::min(version, 3u)));
    } else if (is(zwp_primary_selection_device_manager_v1_interface) && !self->primary_selection_) {
        self->primary_selection_ =
            static_cast<zwp_primary_selection_device_manager_v1*>(wl_registry_bind(
                registry, name, &zwp_primary_selection_device_manager_v1_interface, 1));
    } else if (is(wl_output_interface) && version >= output_version) {
        auto* output = static_cast<wl_output*>(
            wl_registry_bind(registry, name, &wl_output_interface, output_version));
        self->outputs_[output] = Output{name, 1};
        wl_output_add_listener(output, &output_listener, self);
    } else if (is(wl_seat_interface)) {
        auto* seat = static_cast<wl_seat*>(
            wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, seat_version)));
        self->seats_.insert(name);
        if (self->callbacks_.seat_added) self->callbacks_.seat_added(name, seat);
    }
}

void Globals::on_global_remove(void* data, wl_registry*, std::uint32_t name) {
    auto* self = static_cast<Globals*>(data);
    if (self->seats_.erase(name) > 0) {
        if (self->callbacks_.seat_removed) self->callbacks_.seat_removed(name);
        return;
    }
    for (auto output = self->outputs_.begin(); output != self->outputs_.end(); ++output) {
        if (output->second.name != name) continue;
        wl_output* gone = output->first;
        self->outputs_.erase(output);
        if (self->callbacks_.output_removed) self->callbacks_.output_removed(gone);
        wl_output_destroy(gone);
        return;
    }
}

void Globals::on_output_scale(void* data, wl_output* output, std::int32_t scale) {
    auto* self = static_cast<Globals*>(data);
    if (const auto known = self->outputs_.find(output); known != self->outputs_.end())
        known->second.scale = std::max(1, scale);
}

void Globals::on_ping(void*, xdg_wm_base* window_manager, std::uint32_t serial) {
    // A client that does not answer is one the compositor may offer to kill.
    xdg_wm_base_pong(window_manager, serial);
}

void Globals::on_output_done(void* data, wl_output*) {
    auto* self = static_cast<Globals*>(data);
    if (self->callbacks_.output_changed) self->callbacks_.output_changed();
}

}  // namespace console::wayland
