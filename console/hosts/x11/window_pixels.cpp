// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/x11/window_pixels.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace console::x11 {

namespace {

// Up to a row of cells at the picture's own size is sent in the request.
constexpr std::size_t copied_bytes = 640 * 16 * 4;

}  // namespace

WindowPixels::WindowPixels(Connection& connection, xcb_window_t window)
    : connection_(connection), window_(window), sharing_refused_(!connection.has_shared_memory()) {}

WindowPixels::~WindowPixels() {
    release();
    if (gc_) xcb_free_gc(connection_.xcb(), gc_);
}

void WindowPixels::release() {
    if (segment_) {
        xcb_shm_detach(connection_.xcb(), segment_);
        ::shmdt(shared_);
        segment_ = 0;
        shared_ = nullptr;
    }
    pixels_ = nullptr;
}

bool WindowPixels::share(std::size_t bytes) {
    const int id = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* at = ::shmat(id, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
        ::shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    const std::uint32_t segment = xcb_generate_id(connection_.xcb());
    xcb_generic_error_t* error = xcb_request_check(
        connection_.xcb(),
        xcb_shm_attach_checked(connection_.xcb(), segment, static_cast<std::uint32_t>(id), 1));
    // The segment goes when both sides have let go of it, the server's side included.
    ::shmctl(id, IPC_RMID, nullptr);
    if (error) {
        // A server on another machine has the extension but cannot reach this memory.
        std::free(error);
        ::shmdt(at);
        return false;
    }
    segment_ = segment;
    shared_ = at;
    pixels_ = static_cast<std::uint32_t*>(at);
    std::memset(pixels_, 0, bytes);
    return true;
}

bool WindowPixels::resize(int width, int height) {
    if (width == width_ && height == height_ && pixels_) return true;
    if (!gc_) {
        // Made with the first pixels, when the window exists. Images make no exposures of
        // their own to report.
        gc_ = xcb_generate_id(connection_.xcb());
        const std::uint32_t no_exposures = 0;
        xcb_create_gc(connection_.xcb(), gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
    }
    release();
    width_ = width;
    height_ = height;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (!sharing_refused_) {
        own_ = {};
        if (share(count * 4)) return true;
        sharing_refused_ = true;
    }
    try {
        own_.assign(count, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    pixels_ = own_.data();
    return true;
}

void WindowPixels::show(Rect rect) {
    if (rect.empty() || !pixels_) return;
    xcb_connection_t* c = connection_.xcb();
    // A few cells (an echo, the cursor's blink) travel in the request itself: as quick as
    // shared memory for so few pixels, and no completion event wakes the window again.
    const std::size_t bytes =
        static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height) * 4;
    if (segment_ && bytes > copied_bytes) {
        xcb_shm_put_image(
            c, window_, gc_, static_cast<std::uint16_t>(width_),
            static_cast<std::uint16_t>(height_), static_cast<std::uint16_t>(rect.x),
            static_cast<std::uint16_t>(rect.y), static_cast<std::uint16_t>(rect.width),
            static_cast<std::uint16_t>(rect.height), static_cast<std::int16_t>(rect.x),
            static_cast<std::int16_t>(rect.y), 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 1, segment_, 0);
        ++in_flight_;
        return;
    }
    for (const Rect& strip : put_image_strips(rect, connection_.max_request_bytes())) {
        const std::uint32_t* data =
            pixels_ + static_cast<std::ptrdiff_t>(strip.y) * width_ + strip.x;
        if (strip.width != width_) {
            // The strip's rows, one after the other, as the request carries them.
            strip_.resize(static_cast<std::size_t>(strip.width) *
                          static_cast<std::size_t>(strip.height));
            for (int row = 0; row < strip.height; ++row)
                std::memcpy(strip_.data() + static_cast<std::ptrdiff_t>(row) * strip.width,
                            data + static_cast<std::ptrdiff_t>(row) * width_,
                            static_cast<std::size_t>(strip.width) * 4);
            data = strip_.data();
        }
        xcb_put_image(
            c, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<std::uint16_t>(strip.width),
            static_cast<std::uint16_t>(strip.height), static_cast<std::int16_t>(strip.x),
            static_cast<std::int16_t>(strip.y), 0, 24,
            static_cast<std::uint32_t>(strip.width) * static_cast<std::uint32_t>(strip.height) * 4,
            reinterpret_cast<const std::uint8_t*>(data));
    }
}

}  // namespace console::x11
