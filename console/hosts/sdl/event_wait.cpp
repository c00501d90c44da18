// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/sdl/event_wait.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cstdint>

namespace console::sdl {

namespace {

Display* x_display(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

}  // namespace

EventWait::EventWait(SDL_Window* window, Uint32 wake_event) : wake_event_(wake_event) {
    Display* display = x_display(window);
    if (!display) return;
    wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd_ >= 0) display_ = display;
}

EventWait::~EventWait() {
    if (wake_fd_ >= 0) ::close(wake_fd_);
}

void EventWait::wake() {
    if (!display_) {
        SDL_Event event{};
        event.type = wake_event_;
        SDL_PushEvent(&event);
        return;
    }
    const std::uint64_t one = 1;
    // The counter only grows until the main thread reads it: a write cannot fail short of
    // 2^64 - 1 wake-ups in between.
    [[maybe_unused]] const auto written = ::write(wake_fd_, &one, sizeof one);
}

bool EventWait::wait(int timeout_ms) {
    if (!display_) {
        // Peeks: the events stay in the queue for the loop to take.
        return timeout_ms < 0 ? SDL_WaitEvent(nullptr) == 1
                              : SDL_WaitEventTimeout(nullptr, timeout_ms) == 1;
    }
    auto* display = static_cast<Display*>(display_);
    // Events that SDL queued itself, or that were read from the connection while waiting for a
    // reply (each window update waits for one), are not news to poll(2): sleeping on them
    // would leave them for the next event or timeout, at the end prompt for ever. XPending
    // sends the requests still buffered and takes in every event already read.
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
    if (XPending(display) > 0) return true;
    std::array<pollfd, 2> fds{{{ConnectionNumber(display), POLLIN, 0}, {wake_fd_, POLLIN, 0}}};
    const int ready = ::poll(fds.data(), fds.size(), timeout_ms);
    // A signal (SIGTERM, say) is SDL's to turn into an event, which only a pump does.
    if (ready < 0) return true;
    if (ready == 0) return false;
    if (fds[1].revents & POLLIN) {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(wake_fd_, &count, sizeof count);
    }
    return fds[0].revents != 0;
}

}  // namespace console::sdl
