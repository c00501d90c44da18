// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/wayland/surface.h"

#include <fractional-scale-v1-client-protocol.h>
#include <viewporter-client-protocol.h>
#include <wayland-client.h>
#include <xdg-decoration-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>

#include <algorithm>
#include <climits>
#include <span>

#include "console/hosts/wayland/globals.h"
#include "console/hosts/wayland/shm_buffer.h"

namespace console::wayland {

static_assert(toplevel_state::maximized == XDG_TOPLEVEL_STATE_MAXIMIZED);
static_assert(toplevel_state::fullscreen == XDG_TOPLEVEL_STATE_FULLSCREEN);
static_assert(toplevel_state::activated == XDG_TOPLEVEL_STATE_ACTIVATED);
static_assert(toplevel_state::tiled_left == XDG_TOPLEVEL_STATE_TILED_LEFT);
static_assert(toplevel_state::tiled_bottom == XDG_TOPLEVEL_STATE_TILED_BOTTOM);

Toplevel::Toplevel(const Globals& globals, Kind kind, const std::string& title, int columns,
                   int rows, std::optional<int> factor, Events events)
    : globals_(globals),
      events_(std::move(events)),
      kind_(kind),
      width_(columns * cell_width),
      height_(rows * cell_height),
      fixed_factor_(factor),
      picture_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0),
      bar_(kind == Kind::box ? BarButtons::box : BarButtons::window, title, columns),
      bar_pixels_(static_cast<std::size_t>(bar_.width()) * title_bar_height, 0) {
    static const wl_surface_listener surface_listener = {&Toplevel::on_enter, &Toplevel::on_leave};
    static const wp_fractional_scale_v1_listener fractional_listener = {
        &Toplevel::on_preferred_scale};
    static const xdg_surface_listener xdg_listener = {&Toplevel::on_surface_configure};
    static const xdg_toplevel_listener toplevel_listener = {
        &Toplevel::on_toplevel_configure,
        &Toplevel::on_close,
        [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},  // The bounds: it keeps its size.
        [](void*, xdg_toplevel*, wl_array*) {},
    };
    static const zxdg_toplevel_decoration_v1_listener decoration_listener = {
        &Toplevel::on_decoration_configure};
    surface_ = wl_compositor_create_surface(globals_.compositor());
    wl_surface_add_listener(surface_, &surface_listener, this);
    // A fractional scale is of use only where a viewport can give the surface its size.
    if (globals_.viewporter() && globals_.fractional_scale()) {
        viewport_ = wp_viewporter_get_viewport(globals_.viewporter(), surface_);
        fractional_ = wp_fractional_scale_manager_v1_get_fractional_scale(
            globals_.fractional_scale(), surface_);
        wp_fractional_scale_v1_add_listener(fractional_, &fractional_listener, this);
    }
    xdg_surface_ = xdg_wm_base_get_xdg_surface(globals_.window_manager(), surface_);
    xdg_surface_add_listener(xdg_surface_, &xdg_listener, this);
    toplevel_ = xdg_surface_get_toplevel(xdg_surface_);
    xdg_toplevel_add_listener(toplevel_, &toplevel_listener, this);
    xdg_toplevel_set_title(toplevel_, title.c_str());
    xdg_toplevel_set_app_id(toplevel_, PERSONAL_PAGE_APP_ID);
    // The compositor's frame where it offers one: it looks like every other window's there. Its
    // answer comes with the first configure, before any buffer.
    if (globals_.decoration_manager()) {
        decoration_object_ = zxdg_decoration_manager_v1_get_toplevel_decoration(
            globals_.decoration_manager(), toplevel_);
        zxdg_toplevel_decoration_v1_add_listener(decoration_object_, &decoration_listener, this);
        zxdg_toplevel_decoration_v1_set_mode(decoration_object_,
                                             ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
        decoration_ = Decoration::asked;
    }
    bar_.paint(bar_look_, bar_pixels_.data(), bar_.width());
    apply(wanted_layout());
    keep_size();
    // The first commit carries no buffer: the compositor answers it with the first configure.
    wl_surface_commit(surface_);
}

Toplevel::~Toplevel() {
    if (frame_callback_) wl_callback_destroy(frame_callback_);
    // The decoration goes before its toplevel, the toplevel before its surface.
    if (decoration_object_) zxdg_toplevel_decoration_v1_destroy(decoration_object_);
    if (toplevel_) xdg_toplevel_destroy(toplevel_);
    if (xdg_surface_) xdg_surface_destroy(xdg_surface_);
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
    return fitted_layout(scale(), width_, height_, factor(), has_own_bar() ? title_bar_height : 0);
}

bool Toplevel::apply(const SurfaceLayout& layout) {
    if (layout == layout_) return false;
    layout_ = layout;
    // Buffers of the old size are retired; those the compositor still holds go once released.
    for (Held& held : buffers_) held.slot = -1;
    std::erase_if(buffers_, [](const Held& held) { return held.released || !held.buffer; });
    ring_.reset();
    bar_in_slot_ = {};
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

void Toplevel::keep_size() {
    // A window whose least size is its largest may be refused full screen: the limits are
    // lifted while it is full screen. The window's geometry is the whole surface, its own bar
    // included.
    const std::array<int, 2> wanted =
        full_screen_ ? std::array<int, 2>{0, 0}
                     : std::array<int, 2>{layout_.surface_width, layout_.surface_height};
    if (wanted == limits_) return;
    limits_ = wanted;
    xdg_toplevel_set_min_size(toplevel_, wanted[0], wanted[1]);
    xdg_toplevel_set_max_size(toplevel_, wanted[0], wanted[1]);
}

void Toplevel::relayout() {
    const SurfaceLayout before = layout_;
    if (!apply(wanted_layout())) return;
    keep_size();
    if (events_.factor_changed && before.factor != layout_.factor) events_.factor_changed();
    show();
}

void Toplevel::on_toplevel_configure(void* data, xdg_toplevel*, std::int32_t width,
                                     std::int32_t height, wl_array* states) {
    auto* self = static_cast<Toplevel*>(data);
    self->pending_width_ = width;
    self->pending_height_ = height;
    const auto* first = static_cast<const std::uint32_t*>(states->data);
    self->pending_states_.assign(first, first + states->size / sizeof(std::uint32_t));
}

void Toplevel::on_decoration_configure(void* data, zxdg_toplevel_decoration_v1*,
                                       std::uint32_t mode) {
    // The compositor may refuse its frame, now or later: the window then draws its own.
    static_cast<Toplevel*>(data)->pending_decoration_ =
        mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE ? Decoration::server_side
                                                             : Decoration::client_side;
}

void Toplevel::on_surface_configure(void* data, xdg_surface* surface, std::uint32_t serial) {
    // The toplevel's and the decoration's events before this one are one change, taken now.
    auto* self = static_cast<Toplevel*>(data);
    const ToplevelStates states = toplevel_states(self->pending_states_);
    const int factor_before = self->layout_.factor;
    self->full_screen_ = states.full_screen;
    if (states.full_screen && self->pending_width_ > 0 && self->pending_height_ > 0) {
        self->full_width_ = self->pending_width_;
        self->full_height_ = self->pending_height_;
    }
    // Maximised anyway (by the compositor's own frame, say): it is put back. Tiled, it keeps
    // its size all the same.
    if (states.maximized && !states.full_screen) xdg_toplevel_unset_maximized(self->toplevel_);
    if (self->pending_decoration_) {
        self->decoration_ = *self->pending_decoration_;
        self->pending_decoration_.reset();
    }
    BarLook look = self->bar_look_;
    look.active = states.activated;
    self->set_bar_look(look);
    self->apply(self->wanted_layout());
    self->keep_size();
    xdg_surface_ack_configure(surface, serial);
    self->configured_ = true;
    self->commit_due_ = true;
    if (self->events_.factor_changed && factor_before != self->layout_.factor &&
        !self->full_screen_)
        self->events_.factor_changed();
    self->show();
}

void Toplevel::on_close(void* data, xdg_toplevel*) {
    auto* self = static_cast<Toplevel*>(data);
    if (self->events_.close) self->events_.close();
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
    if (kind_ == Kind::box) return;
    if (full_screen_) {
        xdg_toplevel_unset_fullscreen(toplevel_);
    } else {
        // The limits go first, or the compositor may find that the window cannot fill a screen.
        limits_ = {0, 0};
        xdg_toplevel_set_min_size(toplevel_, 0, 0);
        xdg_toplevel_set_max_size(toplevel_, 0, 0);
        wl_surface_commit(surface_);
        xdg_toplevel_set_fullscreen(toplevel_, nullptr);
    }
}

std::optional<PicturePoint> Toplevel::pixel(double x, double y) const {
    return buffer_pixel(layout_, x, y);
}

BarPart Toplevel::bar_part(double x, double y) const {
    if (!has_own_bar()) return BarPart::nothing;
    const std::optional<PicturePoint> at = bar_point(layout_, x, y);
    return at ? bar_.part_at(at->x, at->y, layout_.factor) : BarPart::nothing;
}

void Toplevel::set_bar_look(BarLook look) {
    if (look == bar_look_) return;
    bar_look_ = look;
    bar_.paint(bar_look_, bar_pixels_.data(), bar_.width());
    ++bar_generation_;
}

void Toplevel::pointer_moved(double x, double y) {
    const BarPart part = bar_part(x, y);
    BarLook look = bar_look_;
    look.lit = TitleBar::enabled(part) ? part : BarPart::nothing;
    set_bar_look(look);
    show();
}

void Toplevel::pointer_left() {
    armed_ = BarPart::nothing;
    BarLook look = bar_look_;
    look.lit = BarPart::nothing;
    set_bar_look(look);
    show();
}

bool Toplevel::pointer_button(wl_seat* seat, std::uint32_t serial, PointerButton button,
                              bool pressed, double x, double y) {
    const BarPart part = bar_part(x, y);
    if (part == BarPart::nothing) {
        armed_ = BarPart::nothing;
        return false;
    }
    if (button == PointerButton::right && pressed) {
        // The window geometry starts at the surface's corner.
        xdg_toplevel_show_window_menu(toplevel_, seat, serial, static_cast<std::int32_t>(x),
                                      static_cast<std::int32_t>(y));
    } else if (button == PointerButton::left && pressed) {
        // A press on the title moves the window at once; a second one of a double click only
        // moves it again: the window keeps its size.
        armed_ = TitleBar::enabled(part) ? part : BarPart::nothing;
        if (part == BarPart::title) xdg_toplevel_move(toplevel_, seat, serial);
    } else if (button == PointerButton::left && !pressed) {
        const BarPart pressed_on = armed_;
        armed_ = BarPart::nothing;
        // A button acts only for a press and a release on it, as a Windows window's does.
        if (pressed_on == part && part == BarPart::minimise) xdg_toplevel_set_minimized(toplevel_);
        if (pressed_on == part && part == BarPart::close && events_.close) events_.close();
    }
    return true;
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

void Toplevel::paint_bar_into(ShmBuffer& buffer) {
    const Rect drawn =
        enlarge(bar_pixels_.data(), bar_.width(),
                {0, 0, std::min(bar_.width(), width_), title_bar_height}, {layout_.factor, 0, 0},
                buffer.pixels(), layout_.buffer_width, layout_.buffer_width, layout_.bar);
    // Where a fractional scale leaves the buffer a pixel wider than the bar, the bar's last
    // column goes on to the edge.
    if (drawn.empty()) return;
    for (int y = 0; y < drawn.bottom(); ++y) {
        std::uint32_t* row =
            buffer.pixels() + static_cast<std::ptrdiff_t>(y) * layout_.buffer_width;
        std::fill(row + drawn.right(), row + layout_.buffer_width, row[drawn.right() - 1]);
    }
}

void Toplevel::paint_into(ShmBuffer& buffer, int slot, std::optional<CellArea> cells) {
    if (ring_.fresh(slot))
        std::fill(buffer.pixels(),
                  buffer.pixels() + static_cast<std::size_t>(buffer.width()) *
                                        static_cast<std::size_t>(buffer.height()),
                  0u);
    if (cells)
        enlarge(picture_.data(), width_, cell_pixels(*cells), wayland::placement(layout_),
                buffer.pixels(), layout_.buffer_width, layout_.buffer_width, layout_.buffer_height);
    std::uint64_t& in_slot = bar_in_slot_[static_cast<std::size_t>(slot)];
    if (layout_.bar > 0 && in_slot != bar_generation_) {
        paint_bar_into(buffer);
        in_slot = bar_generation_;
    }
}

void Toplevel::show() {
    // Buffers of an older layout that the compositor gave back are of no further use.
    std::erase_if(buffers_, [](const Held& held) { return held.slot < 0 && held.released; });
    const bool bar_due = layout_.bar > 0 && bar_committed_ != bar_generation_;
    if (!configured_ || (!pending_ && !commit_due_ && !bar_due)) return;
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
    } else {
        if (pending_) {
            const Rect area = placed(cell_pixels(*pending_), wayland::placement(layout_),
                                     layout_.buffer_width, layout_.buffer_height);
            wl_surface_damage_buffer(surface_, area.x, area.y, area.width, area.height);
        }
        if (bar_due) wl_surface_damage_buffer(surface_, 0, 0, layout_.buffer_width, layout_.bar);
    }
    // The window's geometry is the bar and the picture: the whole surface.
    const std::array<int, 2> geometry{layout_.surface_width, layout_.surface_height};
    if (geometry != geometry_) {
        geometry_ = geometry;
        xdg_surface_set_window_geometry(xdg_surface_, 0, 0, geometry[0], geometry[1]);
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
    bar_committed_ = bar_generation_;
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
