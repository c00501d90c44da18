// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/screen_copy.h"

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace e2e {

namespace {

// The shared-memory formats a compositor may copy into: 32 bits a pixel, red above green above
// blue (wl_shm's ARGB and XRGB), or the other way round (the DRM codes of ABGR and XBGR).
constexpr unsigned argb8888 = 0, xrgb8888 = 1;
constexpr unsigned abgr8888 = 0x34324241, xbgr8888 = 0x34324258;
constexpr unsigned y_invert = 1;

}  // namespace

ScreenCopy::ScreenCopy(const std::vector<std::string>& argv,
                       const std::vector<std::string>& environment,
                       const std::filesystem::path& stderr_file,
                       const std::vector<std::string>& after)
    : link_(argv, environment, stderr_file, after) {
    ask();
}

ScreenCopy::~ScreenCopy() {
    if (memory_) ::munmap(const_cast<unsigned char*>(memory_), size_);
}

void ScreenCopy::ask() {
    if (asked_) return;
    link_.send("copy");
    asked_ = true;
}

bool ScreenCopy::take() {
    bool taken = false;
    // A copy's notes may run to a line for each window.
    std::string text(1 << 16, '\0');
    for (;;) {
        iovec part{text.data(), text.size()};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t got = ::recvmsg(link_.fd(), &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return taken;
        if (got <= 0) throw std::runtime_error("the screen copy helper has gone");
        std::istringstream words(text.substr(0, static_cast<std::size_t>(got)));
        std::string what;
        words >> what;
        if (what == "buffer") {
            const cmsghdr* header = CMSG_FIRSTHDR(&message);
            int fd = -1;
            if (header && header->cmsg_type == SCM_RIGHTS)
                std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
            if (fd < 0 || !(words >> width_ >> height_ >> stride_ >> format_))
                throw std::runtime_error("the screen copy helper described no buffer");
            size_ = static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_);
            void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd, 0);
            ::close(fd);
            if (mapped == MAP_FAILED)
                throw std::system_error(errno, std::generic_category(), "mmap the screen copy");
            memory_ = static_cast<const unsigned char*>(mapped);
        } else if (what == "ready") {
            unsigned flags = 0;
            words >> flags;
            read_pixels(flags);
            words.ignore(1);
            notes_.assign(std::istreambuf_iterator<char>(words), {});
            asked_ = false;
            taken = true;
            ask();
        } else {
            throw std::runtime_error("the screen copy failed: " + what);
        }
    }
}

void ScreenCopy::read_pixels(unsigned flags) {
    if (!memory_) throw std::runtime_error("a screen copy came before its buffer");
    const bool red_high = format_ == argb8888 || format_ == xrgb8888;
    if (!red_high && format_ != abgr8888 && format_ != xbgr8888)
        throw std::runtime_error("the screen copy's format " + std::to_string(format_) +
                                 " is not one of 32 bits a pixel");
    screen_.width = width_;
    screen_.height = height_;
    screen_.pixels.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y) {
        const int row = flags & y_invert ? height_ - 1 - y : y;
        const unsigned char* from = memory_ + static_cast<std::size_t>(row) * stride_;
        std::uint32_t* to = screen_.pixels.data() + static_cast<std::size_t>(y) * width_;
        std::memcpy(to, from, static_cast<std::size_t>(width_) * 4);
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t pixel = to[x];
            to[x] = red_high ? pixel & 0xFFFFFF
                             : (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF);
        }
    }
}

const Image& ScreenCopy::first() {
    const auto deadline = deadline_after();
    while (!screen_.width) {
        if (!wait_readable({link_.fd(), link_.process().exit_fd()}, deadline) ||
            !link_.process().running())
            throw std::runtime_error("the screen copy helper copied nothing");
        take();
    }
    return screen_;
}

}  // namespace e2e
