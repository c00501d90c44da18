// SPDX-License-Identifier: GPL-2.0-or-later
// What the driver's screen helpers share: the memory their pictures land in, made for the first
// picture's size and handed to the driver with the "buffer" message of the screen copy language,
// and the messages themselves, on a sequenced-packet socket.
#pragma once

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace screen_link {

// One message to the driver, with a descriptor beside it when `shared_fd` is one.
inline bool tell(int driver, std::string_view line, int shared_fd = -1) {
    iovec part{const_cast<char*>(line.data()), line.size()};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (shared_fd >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &shared_fd, sizeof(int));
    }
    return ::sendmsg(driver, &message, MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
}

// The pictures' memory: 4 bytes a pixel, rows without gaps between them.
class Pictures {
public:
    bool shared() const { return memory_ != nullptr; }
    bool fits(std::uint32_t width, std::uint32_t height) const {
        return width == width_ && height == height_;
    }
    // Makes the memory for pictures of `width` by `height` in the driver's `format` (wl_shm's or
    // DRM's code) and hands it to the driver; false when it cannot.
    bool share(int driver, std::uint32_t width, std::uint32_t height, unsigned format) {
        width_ = width;
        height_ = height;
        const std::size_t size = row() * height;
        const int fd = ::memfd_create("driver-screen", MFD_CLOEXEC);
        if (fd < 0) return false;
        void* mapped = MAP_FAILED;
        if (::ftruncate(fd, static_cast<off_t>(size)) == 0)
            mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        const bool told = mapped != MAP_FAILED &&
                          tell(driver,
                               "buffer " + std::to_string(width) + " " + std::to_string(height) +
                                   " " + std::to_string(row()) + " " + std::to_string(format),
                               fd);
        ::close(fd);
        if (mapped != MAP_FAILED) memory_ = static_cast<unsigned char*>(mapped);
        return told;
    }
    // Copies a picture of the memory's size whose rows are `stride` bytes apart.
    void copy(const unsigned char* from, std::size_t stride) {
        for (std::uint32_t y = 0; y < height_; ++y)
            std::memcpy(memory_ + y * row(), from + y * stride, row());
    }
    std::size_t row() const { return std::size_t{width_} * 4; }

private:
    unsigned char* memory_ = nullptr;
    std::uint32_t width_ = 0, height_ = 0;
};

}  // namespace screen_link
