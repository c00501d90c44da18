// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/linux/event_loop.h"

#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "console/latency_probe.h"
#include "console/model/blink.h"

namespace console::linux_hosts {

namespace {

// The window system's descriptors beside the core's own two.
constexpr std::size_t most_watched = 16;

}  // namespace

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        reset(other.fd_);
        other.fd_ = -1;
    }
    return *this;
}

void Fd::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

bool EventLoop::open(std::string& why) {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    signal_fd_.reset(::signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK));
    wake_fd_.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!signal_fd_.valid() || !wake_fd_.valid()) {
        why =
            std::string("the window thread's wake-ups could not be made: ") + std::strerror(errno);
        return false;
    }
    return true;
}

void EventLoop::wake() {
    const std::uint64_t one = 1;
    // The counter only grows until the window thread reads it: a write cannot fail short of
    // 2^64 - 1 wake-ups in between.
    [[maybe_unused]] const auto written = ::write(wake_fd_.get(), &one, sizeof one);
}

void EventLoop::screen_changed() {
    if (!screen_news_.exchange(true)) wake();
}

void EventLoop::program_ended() {
    ended_ = true;
    wake();
}

BoxAnswer EventLoop::show_message_box(const MessageBox& box) {
    std::unique_lock<std::mutex> lock(box_mutex_);
    box_answer_.reset();
    box_request_ = box;
    wake();
    box_answered_.wait(lock, [this] { return box_answer_.has_value(); });
    const BoxAnswer answer = *box_answer_;
    box_answer_.reset();
    return answer;
}

std::optional<MessageBox> EventLoop::take_box_request() {
    std::lock_guard<std::mutex> lock(box_mutex_);
    std::optional<MessageBox> box;
    box.swap(box_request_);
    return box;
}

void EventLoop::answer_box(BoxAnswer answer) {
    {
        std::lock_guard<std::mutex> lock(box_mutex_);
        box_answer_ = answer;
    }
    box_answered_.notify_all();
}

bool EventLoop::sleep(std::span<pollfd> watched, std::optional<std::chrono::nanoseconds> timeout) {
    std::array<pollfd, most_watched + 2> fds{};
    const std::size_t count = std::min(watched.size(), most_watched);
    std::copy_n(watched.begin(), count, fds.begin());
    fds[count] = {wake_fd_.get(), POLLIN, 0};
    fds[count + 1] = {signal_fd_.get(), POLLIN, 0};
    const int ready = ::poll(fds.data(), count + 2, timeout ? sleep_ms(*timeout) : -1);
    LATENCY_PROBE(window_awake);
    for (std::size_t n = 0; n < count; ++n) watched[n].revents = ready > 0 ? fds[n].revents : 0;
    if (ready <= 0) return false;
    if (fds[count].revents & POLLIN) {
        std::uint64_t wake_ups = 0;
        [[maybe_unused]] const auto got = ::read(wake_fd_.get(), &wake_ups, sizeof wake_ups);
    }
    bool stop = false;
    if (fds[count + 1].revents & POLLIN) {
        signalfd_siginfo info{};
        while (::read(signal_fd_.get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info))
            stop = true;
    }
    return stop;
}

}  // namespace console::linux_hosts
