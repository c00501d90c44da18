// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/wayland/shm_buffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace console::wayland {

std::unique_ptr<ShmBuffer> ShmBuffer::create(wl_shm* shm, int width, int height,
                                             std::function<void()> released) {
    static const wl_buffer_listener listener = {&ShmBuffer::on_release};
    if (width <= 0 || height <= 0) return nullptr;
    std::unique_ptr<ShmBuffer> made(new ShmBuffer());
    made->width_ = width;
    made->height_ = height;
    made->size_ = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    made->released_ = std::move(released);
    const int fd = ::memfd_create("personal_page-buffer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return nullptr;
    if (::ftruncate(fd, static_cast<off_t>(made->size_)) != 0) {
        ::close(fd);
        return nullptr;
    }
    // The compositor may not shrink what it maps.
    ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
    void* memory = ::mmap(nullptr, made->size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        ::close(fd);
        return nullptr;
    }
    made->pixels_ = static_cast<std::uint32_t*>(memory);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(made->size_));
    made->buffer_ =
        wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory; neither the pool nor the descriptor is needed again.
    wl_shm_pool_destroy(pool);
    ::close(fd);
    if (!made->buffer_) return nullptr;
    wl_buffer_add_listener(made->buffer_, &listener, made.get());
    return made;
}

ShmBuffer::~ShmBuffer() {
    if (buffer_) wl_buffer_destroy(buffer_);
    if (pixels_) ::munmap(pixels_, size_);
}

void ShmBuffer::on_release(void* data, wl_buffer*) {
    auto* self = static_cast<ShmBuffer*>(data);
    if (self->released_) self->released_();
}

}  // namespace console::wayland
