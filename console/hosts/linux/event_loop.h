// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <poll.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "console/host.h"
#include "console/model/message_box.h"

namespace console::linux_hosts {

// A file descriptor, closed with its owner.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd = -1);

private:
    int fd_;
};

// The window thread's core, the same on X11 and Wayland. It is the Host the program thread
// talks to: a new screen or the program's end sets a flag and wakes the window thread through
// an eventfd, and a message box the program asks for waits here until the window thread has
// shown it and hands back the answer. SIGINT and SIGTERM are close requests, read from a
// signalfd. The window thread sleeps in one poll(2) on these and the window system's own
// descriptors, until the next blink at the latest.
class EventLoop final : public Host {
public:
    EventLoop() = default;
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Blocks SIGINT and SIGTERM on the calling thread, before the program thread starts and
    // inherits the mask, so that no thread takes them the default way; then makes the
    // descriptors. False, with the reason, when there are none to be had.
    bool open(std::string& why);

    // The program thread's side.
    void screen_changed() override;
    BoxAnswer show_message_box(const MessageBox& box) override;
    void program_ended() override;

    // The window thread's side.
    bool ended() const { return ended_; }
    // Whether a screen was published since the last call: the window then takes it.
    bool take_screen_news() { return screen_news_.exchange(false); }
    // The box the program thread asked for since the last look, if any; the window shows it
    // and answers it with answer_box.
    std::optional<MessageBox> take_box_request();
    void answer_box(BoxAnswer answer);
    // The time since the window thread's core was made, on the monotonic clock: the blink's.
    std::chrono::nanoseconds now() const { return Clock::now() - opened_; }
    // Sleeps until one of `watched` (at most sixteen: the window system's) is ready, their revents
    // then set, the program thread wakes it, a stop signal comes, or `timeout` has passed
    // (none: no limit). True when SIGINT or SIGTERM asked the program to end.
    bool sleep(std::span<pollfd> watched, std::optional<std::chrono::nanoseconds> timeout);

private:
    using Clock = std::chrono::steady_clock;
    void wake();

    Fd wake_fd_;
    Fd signal_fd_;
    Clock::time_point opened_ = Clock::now();
    std::atomic<bool> screen_news_{true};
    std::atomic<bool> ended_{false};

    std::mutex box_mutex_;
    std::condition_variable box_answered_;
    std::optional<MessageBox> box_request_;
    std::optional<BoxAnswer> box_answer_;
};

}  // namespace console::linux_hosts
