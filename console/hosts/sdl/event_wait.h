// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <SDL.h>

namespace console::sdl {

// The main loop's wait for the next thing to do: an event of the window system, a wake-up from
// the program thread, or the timeout. On X11 it sleeps in poll(2) on the X connection and an
// eventfd that wake() writes, so that a wake-up goes straight from one thread to the other
// instead of through the X server as a client message. Elsewhere (Wayland) it is SDL's own
// wait, woken by a user event.
class EventWait {
public:
    EventWait(SDL_Window* window, Uint32 wake_event);
    ~EventWait();
    EventWait(const EventWait&) = delete;
    EventWait& operator=(const EventWait&) = delete;

    // Any thread: ends the wait in progress, or the next one.
    void wake();
    // Main thread: returns when the window system may have events for SDL's queue, when
    // wake() was called since the last return, or after `timeout_ms` (-1: no timeout). True
    // when there may be events to pump; false after a bare wake-up or the timeout, when
    // pumping would only cost system calls.
    bool wait(int timeout_ms);

private:
    void* display_ = nullptr;  // The X connection; null where SDL's own wait is used.
    int wake_fd_ = -1;
    Uint32 wake_event_;
};

}  // namespace console::sdl
