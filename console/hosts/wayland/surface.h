// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/hosts/wayland/buffer_ring.h"
#include "console/hosts/wayland/surface_layout.h"
#include "console/hosts/wayland/window_states.h"
#include "console/model/picture.h"
#include "console/model/title_bar.h"

struct wl_array;
struct wl_callback;
struct wl_output;
struct wl_seat;
struct wl_surface;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;

namespace console::wayland {

class Globals;
class ShmBuffer;

// The pointer's buttons as a window tells them apart.
enum class PointerButton { left, right, middle, other };

// A window of its own: an xdg-shell toplevel showing a picture of cells (8x16 pixels each, at
// factor 1) that its owner paints. Where the compositor offers decorations the window asks it
// for its frame; where it offers none, or answers that it draws none, the window draws its own
// title bar at the top of the same buffer, in the program's glyphs, so that one commit shows
// the bar and the picture together. It keeps the window at its size times a whole factor,
// shows changed cells in shared-memory buffers that it reuses only once the compositor released
// them, and commits a frame as soon as it has one, unless the compositor has not yet shown the
// one before (then the next frame callback brings it).
class Toplevel {
public:
    struct Events {
        std::function<void()> close;  // The title bar's close button, or the compositor's close.
        std::function<void()> factor_changed;  // The density of the window's outputs changed.
    };
    // A window of `columns` x `rows` cells titled `title`; with `factor` the picture keeps that
    // factor, otherwise it follows the density of the outputs the window is on. A box can be
    // neither minimised nor made full screen, and its own bar has only a close button.
    enum class Kind { window, box };
    Toplevel(const Globals& globals, Kind kind, const std::string& title, int columns, int rows,
             std::optional<int> factor, Events events);
    ~Toplevel();
    Toplevel(const Toplevel&) = delete;
    Toplevel& operator=(const Toplevel&) = delete;

    wl_surface* surface() const { return surface_; }
    // The picture at factor 1 as the palette's colour numbers (paint_cell_colours), `columns * 8`
    // pixels a row, for the owner to paint: the window's own copy of what every buffer is to
    // show, at a quarter of the memory that its colours would take.
    std::uint8_t* picture() { return picture_.data(); }
    int picture_pitch() const { return width_; }
    // These cells of the picture were painted anew.
    void mark_changed(CellArea cells);
    // Commits the picture's changes if the compositor can take them now.
    void show();
    // Whether a frame of the picture has gone to the compositor.
    bool has_shown() const { return has_shown_; }
    // Whether the window draws its own title bar now.
    bool has_own_bar() const { return draws_own_bar(decoration_, full_screen_); }

    void toggle_full_screen();
    // The picture's factor outside full screen.
    int factor() const;
    void set_factor(int factor);
    // The buffer's pixel under a point of the surface, and where the picture stands in the
    // buffer.
    std::optional<PicturePoint> pixel(double x, double y) const;
    Placement placement() const { return wayland::placement(layout_); }

    // The pointer of `seat` over a point of the surface, in its units: its own title bar lights
    // the button under it. Gone: no button is lit.
    void pointer_moved(double x, double y);
    void pointer_left();
    // A button went down or up there (`serial` is the event's). True when the window's own title
    // bar took it: a press on the title moves the window, a right click opens the compositor's
    // window menu, and a press and release on minimise or close does what it says.
    bool pointer_button(wl_seat* seat, std::uint32_t serial, PointerButton button, bool pressed,
                        double x, double y);

    void outputs_changed() { relayout(); }
    void output_removed(wl_output* output);

private:
    static void on_surface_configure(void* data, xdg_surface* surface, std::uint32_t serial);
    static void on_toplevel_configure(void* data, xdg_toplevel* toplevel, std::int32_t width,
                                      std::int32_t height, wl_array* states);
    static void on_close(void* data, xdg_toplevel* toplevel);
    static void on_decoration_configure(void* data, zxdg_toplevel_decoration_v1* decoration,
                                        std::uint32_t mode);
    static void on_enter(void* data, wl_surface* surface, wl_output* output);
    static void on_leave(void* data, wl_surface* surface, wl_output* output);
    static void on_preferred_scale(void* data, wp_fractional_scale_v1* scale, std::uint32_t value);
    static void on_frame_done(void* data, wl_callback* callback, std::uint32_t time);

    Scale scale() const;
    SurfaceLayout wanted_layout() const;
    // Takes the layout; true when the buffers had to start again.
    bool apply(const SurfaceLayout& layout);
    void relayout();
    // The size limits that keep the window at its size, lifted in full screen.
    void keep_size();
    void buffer_released(std::uint64_t id);
    ShmBuffer* buffer_for(int slot);
    void paint_into(ShmBuffer& buffer, int slot, std::optional<CellArea> cells);
    void paint_bar_into(ShmBuffer& buffer);
    // The bar looks otherwise now: the next frame shows it.
    void set_bar_look(BarLook look);
    BarPart bar_part(double x, double y) const;

    struct Held {
        std::uint64_t id = 0;
        int slot = -1;  // -1 once retired: of an older layout, destroyed when released.
        bool released = false;
        std::unique_ptr<ShmBuffer> buffer;
    };

    const Globals& globals_;
    Events events_;
    Kind kind_;
    int width_;
    int height_;
    std::optional<int> fixed_factor_;
    std::vector<std::uint8_t> picture_;
    wl_surface* surface_ = nullptr;
    xdg_surface* xdg_surface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    zxdg_toplevel_decoration_v1* decoration_object_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    wp_fractional_scale_v1* fractional_ = nullptr;
    int fractional_120_ = 0;
    std::vector<wl_output*> outputs_;  // The outputs the surface is on.
    SurfaceLayout layout_;

    // What the compositor said in the configure it has not finished yet, and what it said last.
    std::vector<std::uint32_t> pending_states_;
    int pending_width_ = 0;
    int pending_height_ = 0;
    std::optional<Decoration> pending_decoration_;
    Decoration decoration_ = Decoration::none_offered;
    bool full_screen_ = false;
    int full_width_ = 0;  // The size the compositor gave the full screen.
    int full_height_ = 0;
    std::array<int, 2> limits_{-1, -1};  // The size limits last set.
    std::array<int, 2> geometry_{0, 0};  // The window geometry last set.

    // The window's own title bar, painted at factor 1, and which frames show it as it is.
    TitleBar bar_;
    BarLook bar_look_;
    std::vector<std::uint32_t> bar_pixels_;
    std::uint64_t bar_generation_ = 1;  // Counts the bar's looks; a buffer holding 0 has none.
    std::uint64_t bar_committed_ = 0;   // The look the compositor was last given.
    std::array<std::uint64_t, BufferRing::most> bar_in_slot_{};
    BarPart armed_ = BarPart::nothing;  // A button pressed, which its release over it presses.

    bool configured_ = false;
    bool commit_due_ = false;          // A configure or a new layout wants a buffer committed.
    bool whole_damage_ = true;         // The compositor is to take every pixel anew.
    std::optional<CellArea> pending_;  // Cells changed since the last commit.
    bool has_shown_ = false;
    wl_callback* frame_callback_ = nullptr;
    BufferRing ring_;
    std::vector<Held> buffers_;
    std::uint64_t next_id_ = 1;
};

}  // namespace console::wayland
