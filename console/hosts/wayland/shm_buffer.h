// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

struct wl_buffer;
struct wl_shm;

namespace console::wayland {

// One buffer of shared memory that the compositor reads the window's pixels from:
// 0x00RRGGBB pixels (XRGB8888), row after row without padding.
class ShmBuffer {
public:
    // Null when the memory or the buffer could not be made. `released` runs on the window
    // thread when the compositor no longer reads the buffer.
    static std::unique_ptr<ShmBuffer> create(wl_shm* shm, int width, int height,
                                             std::function<void()> released);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    wl_buffer* buffer() const { return buffer_; }
    std::uint32_t* pixels() const { return pixels_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    ShmBuffer() = default;
    static void on_release(void* data, wl_buffer* buffer);

    wl_buffer* buffer_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
    std::size_t size_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::function<void()> released_;
};

}  // namespace console::wayland
