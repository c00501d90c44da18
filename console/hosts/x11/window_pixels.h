// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "console/hosts/x11/image_strips.h"
#include "console/hosts/x11/x11_connection.h"

namespace console::x11 {

// A window's pixels on the client's side, at the window's size, and the way they reach the
// window: from shared memory (MIT-SHM), which the server reads in place, or in put_image
// requests of the size the server takes: for a few cells, and where the server cannot share
// memory (a remote display, a container).
class WindowPixels {
public:
    WindowPixels(Connection& connection, xcb_window_t window);
    ~WindowPixels();
    WindowPixels(const WindowPixels&) = delete;
    WindowPixels& operator=(const WindowPixels&) = delete;

    // Pixels for a window of this size, all black; false when there is no memory for them.
    bool resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t* pixels() { return pixels_; }
    bool shared() const { return segment_ != 0; }

    // While the server may still read shared pixels that were sent, they must not change.
    bool busy() const { return in_flight_ > 0; }
    // Sends the rectangle of the pixels to the window (and no further: the caller flushes).
    void show(Rect rect);
    // The server's completion event for a shared image: it has read the pixels.
    void completed() {
        if (in_flight_ > 0) --in_flight_;
    }

private:
    bool share(std::size_t bytes);
    void release();

    Connection& connection_;
    xcb_window_t window_;
    xcb_gcontext_t gc_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::uint32_t* pixels_ = nullptr;
    // Shared memory, while the server takes it.
    std::uint32_t segment_ = 0;
    void* shared_ = nullptr;
    bool sharing_refused_ = false;
    int in_flight_ = 0;
    // Without it: the pixels here, and one strip's rows at a time for put_image.
    std::vector<std::uint32_t> own_;
    std::vector<std::uint32_t> strip_;
};

}  // namespace console::x11
