// SPDX-License-Identifier: GPL-2.0-or-later
// The window loop's wait, in a real X server: what must end it, and that each does.
// Before Xlib's headers, whose macros (None, Bool) would break its own.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib-xcb.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "console/hosts/sdl/event_wait.h"
#include "tests/e2e/x_session.h"

namespace e2e {
namespace {

using console::sdl::EventWait;

// An SDL window on a video driver of the test's choice, in the given X server if any.
class SdlWindow {
public:
    explicit SdlWindow(const char* driver, const std::string& display = {}) {
        if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
        window_ = SDL_CreateWindow("Untitled", 0, 0, 640, 400, SDL_WINDOW_SHOWN);
        if (!window_) throw std::runtime_error(SDL_GetError());
        wake_event_ = SDL_RegisterEvents(1);
        settle();
    }
    ~SdlWindow() {
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* window() const { return window_; }
    Uint32 wake_event() const { return wake_event_; }
    SDL_SysWMinfo info() const {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        SDL_GetWindowWMInfo(window_, &info);
        return info;
    }
    // Takes every event until the window has been quiet for a while (mapping it brings
    // several), so that only the test's own can end a wait.
    void settle() {
        SDL_SysWMinfo wm = info();
        if (wm.subsystem != SDL_SYSWM_X11) {
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            return;
        }
        pollfd socket{ConnectionNumber(wm.info.x11.display), POLLIN, 0};
        do {
            XSync(wm.info.x11.display, False);
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        } while (XPending(wm.info.x11.display) > 0 || ::poll(&socket, 1, 300) > 0);
    }
    bool close_requested() {
        SDL_PumpEvents();
        return SDL_HasEvent(SDL_QUIT);
    }

private:
    SDL_Window* window_ = nullptr;
    Uint32 wake_event_ = 0;
};

// Runs `wait` here; when it has not returned after a long patience, `rescue` ends it so that
// the test fails instead of hanging. True when the wait ended by itself.
bool ends_by_itself(const std::function<void()>& wait, const std::function<void()>& rescue) {
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false, rescued = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (returned.wait_for(lock, 10s, [&] { return done; })) return;
        rescued = true;
        lock.unlock();
        rescue();
    });
    wait();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    returned.notify_one();
    watchdog.join();
    return !rescued;
}

class X11Wait : public ::testing::Test {
protected:
    XServer server_;
    SdlWindow sdl_{"x11", server_.display()};
    XSession other_{server_.display()};
    Display* display_ = sdl_.info().info.x11.display;
    Window window_ = sdl_.info().info.x11.window;
};

TEST_F(X11Wait, AWakeFromAnotherThreadEndsTheWait) {
    // Given the window loop's wait with nothing to do
    EventWait waiter(sdl_.window(), sdl_.wake_event());

    // When another thread wakes it
    std::thread program([&] { waiter.wake(); });

    // Then the wait ends without the X server's help
    EXPECT_TRUE(ends_by_itself([&] { waiter.wait(-1); }, [&] { other_.request_close(window_); }));
    program.join();
}

TEST_F(X11Wait, AnEventThatCameWithAReplyEndsTheWait) {
    // Given a close request that was read from the connection together with a reply, behind
    // Xlib's back: not in its queue, and no longer on the socket
    EventWait waiter(sdl_.window(), sdl_.wake_event());
    other_.request_close(window_);
    xcb_connection_t* connection = XGetXCBConnection(display_);
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    pollfd socket{ConnectionNumber(display_), POLLIN, 0};
    ASSERT_EQ(0, XEventsQueued(display_, QueuedAlready));
    ASSERT_EQ(0, ::poll(&socket, 1, 0));

    // When the loop waits
    // Then the wait ends at once, asking for a pump, and the request reaches SDL's queue
    bool pump = false;
    EXPECT_TRUE(ends_by_itself([&] { pump = waiter.wait(-1); }, [&] { waiter.wake(); }));
    EXPECT_TRUE(pump);
    EXPECT_TRUE(sdl_.close_requested());
}

TEST_F(X11Wait, AKeyEndsTheWaitAndTheTimeoutEndsItWithNothingToDo) {
    // Given the window loop's wait
    EventWait waiter(sdl_.window(), sdl_.wake_event());

    // When the timeout passes with nothing to do
    // Then the wait ends, with nothing to pump
    bool pump = true;
    EXPECT_TRUE(ends_by_itself([&] { pump = waiter.wait(1); }, [&] { waiter.wake(); }));
    EXPECT_FALSE(pump);

    // When a key is pressed in the window
    other_.focus(window_);
    other_.key("a");

    // Then the wait ends, asking for a pump, and the key reaches SDL's queue
    EXPECT_TRUE(ends_by_itself([&] { pump = waiter.wait(-1); }, [&] { waiter.wake(); }));
    EXPECT_TRUE(pump);
    SDL_PumpEvents();
    EXPECT_TRUE(SDL_HasEvent(SDL_KEYDOWN));
}

TEST_F(X11Wait, ASignalEndsTheWaitForSdlToTurnIntoAnEvent) {
    // Given the window loop's wait with nothing to do
    EventWait waiter(sdl_.window(), sdl_.wake_event());

    // When the process is told to end (SIGTERM), until the wait has returned
    const pthread_t loop = ::pthread_self();
    std::atomic<bool> returned{false};
    std::thread sender([&] {
        while (!returned) {
            ::pthread_kill(loop, SIGTERM);
            std::this_thread::sleep_for(50ms);
        }
    });
    bool pump = false;
    const bool by_itself = ends_by_itself([&] { pump = waiter.wait(-1); }, [&] { waiter.wake(); });
    returned = true;
    sender.join();

    // Then the wait ends asking for a pump, which turns the signal into SDL's quit event
    EXPECT_TRUE(by_itself);
    EXPECT_TRUE(pump);
    EXPECT_TRUE(sdl_.close_requested());
}

TEST(WaitWithoutX11, SdlsOwnWaitEndsOnAWakeFromAnotherThread) {
    // Given a window of a video driver without an X connection, as under Wayland
    SdlWindow sdl("offscreen");
    EventWait waiter(sdl.window(), sdl.wake_event());

    // When another thread wakes the wait
    std::thread program([&] { waiter.wake(); });

    // Then it ends, its wake-up left in SDL's queue for the loop to drop
    EXPECT_TRUE(ends_by_itself([&] { waiter.wait(-1); },
                               [&] {
                                   SDL_Event rescue{};
                                   rescue.type = SDL_USEREVENT;
                                   SDL_PushEvent(&rescue);
                               }));
    program.join();
    EXPECT_TRUE(SDL_HasEvent(sdl.wake_event()));
}

}  // namespace
}  // namespace e2e
