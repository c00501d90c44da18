// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/hosts/wayland/buffer_ring.h"
#include "console/hosts/wayland/surface_layout.h"
#include "console/model/picture.h"

struct libdecor;
struct libdecor_configuration;
struct libdecor_frame;
struct wl_callback;
struct wl_output;
struct wl_surface;
struct wp_fractional_scale_v1;
struct wp_viewport;

namespace console::wayland {

class Globals;
class ShmBuffer;

// A window of its own: a surface whose toplevel and frame libdecor owns, showing a picture of
// cells (8x16 pixels each, at factor 1) that its owner paints. It keeps the window at the
// picture's size times a whole factor, shows changed cells in shared-memory buffers that it
// reuses only once the compositor released them, and commits a frame as soon as it has one,
// unless the compositor has not yet shown the one before (then the next frame callback brings
// it).
class Toplevel {
public:
    struct Events {
        std::function<void()> close;           // The frame's close button, or the compositor.
        std::function<void()> factor_changed;  // The density of the window's outputs changed.
    };
    // A window of `columns` x `rows` cells titled `title`; with `factor` the picture keeps that
    // factor, otherwise it follows the density of the outputs the window is on. A box can be
    // neither minimised nor made full screen.
    enum class Kind { window, box };
    Toplevel(const Globals& globals, libdecor* decor, Kind kind, const std::string& title,
             int columns, int rows, std::optional<int> factor, Events events);
    ~Toplevel();
    Toplevel(const Toplevel&) = delete;
    Toplevel& operator=(const Toplevel&) = delete;

    wl_surface* surface() const { return surface_; }
    // The picture at factor 1, `columns * 8` pixels a row, for the owner to paint.
    std::uint32_t* picture() { return picture_.data(); }
    int picture_pitch() const { return width_; }
    // These cells of the picture were painted anew.
    void mark_changed(CellArea cells);
    // Commits the picture's changes if the compositor can take them now.
    void show();
    // Whether a frame of the picture has gone to the compositor.
    bool has_shown() const { return has_shown_; }

    void toggle_full_screen();
    // The picture's factor outside full screen.
    int factor() const;
    void set_factor(int factor);
    // The picture's pixel (at factor 1) under a point of the surface.
    std::optional<PicturePoint> point(double x, double y) const;

    void outputs_changed() { relayout(); }
    void output_removed(wl_output* output);

private:
    static void on_configure(libdecor_frame* frame, libdecor_configuration* configuration,
                             void* data);
    static void on_close(libdecor_frame* frame, void* data);
    static void on_commit(libdecor_frame* frame, void* data);
    static void on_enter(void* data, wl_surface* surface, wl_output* output);
    static void on_leave(void* data, wl_surface* surface, wl_output* output);
    static void on_preferred_scale(void* data, wp_fractional_scale_v1* scale, std::uint32_t value);
    static void on_frame_done(void* data, wl_callback* callback, std::uint32_t time);

    Scale scale() const;
    SurfaceLayout wanted_layout() const;
    // Takes the layout; true when the buffers had to start again.
    bool apply(const SurfaceLayout& layout);
    void relayout();
    void keep_size(bool fixed);
    void buffer_released(std::uint64_t id);
    ShmBuffer* buffer_for(int slot);
    void paint_into(ShmBuffer& buffer, int slot, std::optional<CellArea> cells);

    struct Held {
        std::uint64_t id = 0;
        int slot = -1;  // -1 once retired: of an older layout, destroyed when released.
        bool released = false;
        std::unique_ptr<ShmBuffer> buffer;
    };

    const Globals& globals_;
    Events events_;
    int width_;
    int height_;
    std::optional<int> fixed_factor_;
    std::vector<std::uint32_t> picture_;
    wl_surface* surface_ = nullptr;
    libdecor_frame* frame_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    wp_fractional_scale_v1* fractional_ = nullptr;
    int fractional_120_ = 0;
    std::vector<wl_output*> outputs_;  // The outputs the surface is on.
    SurfaceLayout layout_;
    bool full_screen_ = false;
    int full_width_ = 0;  // The size the compositor gave the full screen.
    int full_height_ = 0;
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
