// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/wayland/surface.h"

#include <fractional-scale-v1-client-protocol.h>
#include <libdecor.h>
#include <viewporter-client-protocol.h>
#include <wayland-client.h>

#include <algorithm>
#include <climits>

#include "console/hosts/wayland/globals.h"
#include "console/hosts/wayland/shm_buffer.h"

namespace console::wayland {

Toplevel::Toplevel(const Globals& globals, libdecor* decor, Kind kind, const std::string& title,
                   int columns, int rows, std::optional<int> factor, Events events)
    : globals_(globals),
      events_(std::move(events)),
      width_(columns * cell_width),
      height_(rows * cell_height),
      fixed_factor_(factor),
      picture_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {
    static const wl_surface_listener surface_listener = {&Toplevel::on_enter, &Toplevel::on_leave};
    static const wp_fractional_scale_v1_listener fractional_listener = {
        &Toplevel::on_preferred_scale};
    static libdecor_frame_interface frame_interface = {
        &Toplevel::on_configure,
        &Toplevel::on_close,
        &Toplevel::on_commit,
        [](libdecor_frame*, const char*, void*) {},
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    surface_ = wl_compositor_create_surface(globals_.compositor());
    wl_surface_add_listener(surface_, &surface_listener, this);
    // A fractional scale is of use only where a viewport can give the surface its size.
    if (globals_.viewporter() && globals_.fractional_scale()) {
        viewport_ = wp_viewporter_get_viewport(globals_.viewporter(), surface_);
        fractional_ = wp_fractional_scale_manager_v1_get_fractional_scale(
            globals_.fractional_scale(), surface_);
        wp_fractional_scale_v1_add_listener(fractional_, &fractional_listener, this);
    }
    apply(wanted_layout());
    frame_ = libdecor_decorate(decor, surface_, &frame_interface, this);
    libdecor_frame_set_title(frame_, title.c_str());
    libdecor_frame_set_app_id(frame_, PERSONAL_PAGE_APP_ID);
    // The window keeps its size: it is neither resized by dragging nor maximised. A box's
    // frame has only its close button, which leaves its title the room there is.
    libdecor_frame_unset_capabilities(
        frame_, kind == Kind::box ? static_cast<libdecor_capabilities>(LIBDECOR_ACTION_RESIZE |
                                                                       LIBDECOR_ACTION_MINIMIZE |
                                                                       LIBDECOR_ACTION_FULLSCREEN)
                                  : LIBDECOR_ACTION_RESIZE);
    keep_size(true);
    libdecor_frame_map(frame_);
}

Toplevel::~Toplevel() {
    if (frame_callback_) wl_callback_destroy(frame_callback_);
    if (frame_) libdecor_frame_unref(frame_);
    buffers_.clear();
    if (fractional_) wp_fractional_scale_v1_destroy(fractional_);
    if (viewport_) wp_viewport_destroy(viewport_);
    if (surface_) wl_surface_destroy(surface_);
}

int Toplevel::factor() const {
    return fixed_factor_ ? *fixed_factor_ : picture_factor(scale());
}

void Toplevel::set_factor(int factor) {
    if (fixed_factor_ == factor) return;
    fixed_factor_ = factor;
    relayout();
}

Scale Toplevel::scale() const {
    if (viewport_ && fractional_120_ > 0) return {1, fractional_120_};
    int largest = 0;
    for (wl_output* output : outputs_) largest = std::max(largest, globals_.output_scale(output));
    // Until the surface is on an output, the densest output is the likeliest guess.
    return {largest > 0 ? largest : globals_.largest_output_scale(), 0};
}

SurfaceLayout Toplevel::wanted_layout() const {
    if (full_screen_ && full_width_ > 0 && full_height_ > 0)
        return filled_layout(scale(), width_, height_, full_width_, full_height_);
    return fitted_layout(scale(), width_, height_, factor());
}

bool Toplevel::apply(const SurfaceLayout& layout) {
    if (layout == layout_) return false;
    layout_ = layout;
    // Buffers of the old size are retired; those the compositor still holds go once released.
    for (Held& held : buffers_) held.slot = -1;
    std::erase_if(buffers_, [](const Held& held) { return held.released || !held.buffer; });
    ring_.reset();
    whole_damage_ = true;
    pending_ = CellArea{};
    commit_due_ = true;
    wl_surface_set_buffer_scale(surface_, layout.viewport ? 1 : layout.buffer_scale);
    if (viewport_) {
        if (layout.viewport)
            wp_viewport_set_destination(viewport_, layout.surface_width, layout.surface_height);
        else
            wp_viewport_set_destination(viewport_, -1, -1);
    }
    return true;
}

void Toplevel::keep_size(bool fixed) {
    // A window whose least size is its largest may be refused full screen: the limits are
    // lifted while it is full screen.
    const int w = fixed ? layout_.surface_width : 0, h = fixed ? layout_.surface_height : 0;
    libdecor_frame_set_min_content_size(frame_, w, h);
    libdecor_frame_set_max_content_size(frame_, w, h);
}

void Toplevel::relayout() {
    const SurfaceLayout before = layout_;
    if (!apply(wanted_layout())) return;
    if (configured_ && !full_screen_ &&
        (before.surface_width != layout_.surface_width ||
         before.surface_height != layout_.surface_height)) {
        keep_size(true);
        libdecor_state* state = libdecor_state_new(layout_.surface_width, layout_.surface_height);
        libdecor_frame_commit(frame_, state, nullptr);
        libdecor_state_free(state);
    }
    if (events_.factor_changed && before.factor != layout_.factor) events_.factor_changed();
    show();
}

void Toplevel::on_configure(libdecor_frame* frame, libdecor_configuration* configuration,
                            void* data) {
    auto* self = static_cast<Toplevel*>(data);
    libdecor_window_state state_flags = LIBDECOR_WINDOW_STATE_NONE;
    const bool known = libdecor_configuration_get_window_state(configuration, &state_flags);
    const bool full = known && (state_flags & LIBDECOR_WINDOW_STATE_FULLSCREEN);
    int width = 0, height = 0;
    if (!libdecor_configuration_get_content_size(configuration, frame, &width, &height))
        width = height = 0;
    const bool was_full = self->full_screen_;
    const int factor_before = self->layout_.factor;
    self->full_screen_ = full;
    if (full && width > 0 && height > 0) {
        self->full_width_ = width;
        self->full_height_ = height;
    }
    // Maximised anyway (a double click on the title, say): it is put back.
    if (known && !full && (state_flags & LIBDECOR_WINDOW_STATE_MAXIMIZED))
        libdecor_frame_unset_maximized(frame);
    self->apply(self->wanted_layout());
    if (was_full && !full) self->keep_size(true);
    libdecor_state* state =
        libdecor_state_new(self->layout_.surface_width, self->layout_.surface_height);
    libdecor_frame_commit(frame, state, configuration);
    libdecor_state_free(state);
    self->configured_ = true;
    self->commit_due_ = true;
    if (self->events_.factor_changed && factor_before != self->layout_.factor && !full)
        self->events_.factor_changed();
    self->show();
}

void Toplevel::on_close(libdecor_frame*, void* data) {
    auto* self = static_cast<Toplevel*>(data);
    if (self->events_.close) self->events_.close();
}

void Toplevel::on_commit(libdecor_frame*, void* data) {
    wl_surface_commit(static_cast<Toplevel*>(data)->surface_);
}

void Toplevel::on_enter(void* data, wl_surface*, wl_output* output) {
    auto* self = static_cast<Toplevel*>(data);
    if (std::find(self->outputs_.begin(), self->outputs_.end(), output) == self->outputs_.end())
        self->outputs_.push_back(output);
    self->relayout();
}

void Toplevel::on_leave(void* data, wl_surface*, wl_output* output) {
    auto* self = static_cast<Toplevel*>(data);
    std::erase(self->outputs_, output);
    self->relayout();
}

void Toplevel::output_removed(wl_output* output) {
    std::erase(outputs_, output);
    relayout();
}

void Toplevel::on_preferred_scale(void* data, wp_fractional_scale_v1*, std::uint32_t value) {
    auto* self = static_cast<Toplevel*>(data);
    self->fractional_120_ = static_cast<int>(value);
    self->relayout();
}

void Toplevel::toggle_full_screen() {
    if (full_screen_) {
        libdecor_frame_unset_fullscreen(frame_);
    } else {
        keep_size(false);
        libdecor_frame_set_fullscreen(frame_, nullptr);
    }
}

std::optional<PicturePoint> Toplevel::point(double x, double y) const {
    return picture_point(layout_, width_, height_, x, y);
}

void Toplevel::mark_changed(CellArea cells) {
    pending_ = unite(pending_, cells);
}

void Toplevel::buffer_released(std::uint64_t id) {
    for (Held& held : buffers_) {
        if (held.id != id) continue;
        held.released = true;
        if (held.slot >= 0) ring_.released(held.slot);
    }
    show();
}

ShmBuffer* Toplevel::buffer_for(int slot) {
    for (Held& held : buffers_)
        if (held.slot == slot) {
            held.released = false;
            return held.buffer.get();
        }
    const std::uint64_t id = next_id_++;
    std::unique_ptr<ShmBuffer> made =
        ShmBuffer::create(globals_.shm(), layout_.buffer_width, layout_.buffer_height,
                          [this, id] { buffer_released(id); });
    if (!made) return nullptr;
    buffers_.push_back(Held{id, slot, false, std::move(made)});
    return buffers_.back().buffer.get();
}

void Toplevel::paint_into(ShmBuffer& buffer, int slot, std::optional<CellArea> cells) {
    if (ring_.fresh(slot))
        std::fill(buffer.pixels(),
                  buffer.pixels() + static_cast<std::size_t>(buffer.width()) *
                                        static_cast<std::size_t>(buffer.height()),
                  0u);
    if (cells)
        enlarge(picture_.data(), width_, cell_pixels(*cells), placement(layout_), buffer.pixels(),
                layout_.buffer_width, layout_.buffer_width, layout_.buffer_height);
}

void Toplevel::show() {
    // Buffers of an older layout that the compositor gave back are of no further use.
    std::erase_if(buffers_, [](const Held& held) { return held.slot < 0 && held.released; });
    if (!configured_ || (!pending_ && !commit_due_)) return;
    // The compositor has not shown the last frame yet: this one follows its callback.
    if (frame_callback_ && !commit_due_) return;
    const std::optional<int> slot = ring_.acquire();
    if (!slot) return;  // Every buffer is held: the next release brings the frame.
    ShmBuffer* buffer = buffer_for(*slot);
    if (!buffer) return;
    paint_into(*buffer, *slot, ring_.repaint(*slot, pending_));
    wl_surface_attach(surface_, buffer->buffer(), 0, 0);
    if (whole_damage_) {
        wl_surface_damage_buffer(surface_, 0, 0, INT32_MAX, INT32_MAX);
    } else if (pending_) {
        const Rect area = placed(cell_pixels(*pending_), placement(layout_), layout_.buffer_width,
                                 layout_.buffer_height);
        wl_surface_damage_buffer(surface_, area.x, area.y, area.width, area.height);
    }
    if (!frame_callback_) {
        static const wl_callback_listener frame_listener = {&Toplevel::on_frame_done};
        frame_callback_ = wl_surface_frame(surface_);
        wl_callback_add_listener(frame_callback_, &frame_listener, this);
    }
    wl_surface_commit(surface_);
    has_shown_ = true;
    ring_.committed(*slot, pending_);
    pending_.reset();
    whole_damage_ = false;
    commit_due_ = false;
}

void Toplevel::on_frame_done(void* data, wl_callback* callback, std::uint32_t) {
    auto* self = static_cast<Toplevel*>(data);
    wl_callback_destroy(callback);
    self->frame_callback_ = nullptr;
    self->show();
}

}  // namespace console::wayland
