// SPDX-License-Identifier: GPL-2.0-or-later
// The window on X11 when the Wayland compositor that the session names cannot hold it: the
// program tries Wayland first, finds no window can be made there, and opens on X11 without a
// word.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/e2e/x11/x11_run.h"

namespace e2e {
namespace {

// The test's bare compositor (tests/e2e/helpers/bare_compositor.cpp), which offers shared
// memory and no wl_compositor, listening on a socket in a runtime folder of its own.
class BareCompositor {
public:
    BareCompositor() {
        ::chmod(runtime_.path().c_str(), 0700);
        int fds[2] = {-1, -1};
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        process_ = Child(
            {BARE_COMPOSITOR, socket, std::to_string(fds[1])},
            {"XDG_RUNTIME_DIR=" + runtime_.path().string(), "WAYLAND_DISPLAY", "WAYLAND_SOCKET"},
            "/", log_.path() / "stderr", fds[1]);
        ::close(fds[1]);
        notices_ = fds[0];
        if (const std::string notice = next_notice(); notice != "listening")
            throw std::runtime_error("the bare compositor did not listen: " +
                                     read_file(log_.path() / "stderr"));
    }
    ~BareCompositor() { ::close(notices_); }
    BareCompositor(const BareCompositor&) = delete;
    BareCompositor& operator=(const BareCompositor&) = delete;

    // The environment of a program that is to find this compositor.
    std::vector<std::string> client_environment() const {
        return {"WAYLAND_DISPLAY=" + socket, "XDG_RUNTIME_DIR=" + runtime_.path().string()};
    }
    // The compositor's next notice ("listening", "client"); empty once it has ended without
    // one, or after the one patience.
    std::string next_notice() {
        std::string line;
        const auto deadline = deadline_after();
        while (wait_readable({notices_}, deadline)) {
            char c = 0;
            if (::read(notices_, &c, 1) != 1) break;
            if (c == '\n') return line;
            line += c;
        }
        return {};
    }

    static inline const std::string socket = "wayland-bare";

private:
    TempFolder runtime_;
    TempFolder log_;
    int notices_ = -1;
    Child process_;
};

TEST(Fallback, ACompositorThatLacksWlCompositorLeavesTheWindowToX11Silently) {
    // Given a compositor that offers no wl_compositor, named by WAYLAND_DISPLAY, and an X
    // server on DISPLAY
    BareCompositor compositor;

    // When the program starts
    X11Run run({.environment = compositor.client_environment()});

    // Then its window is on X11, where it shows the title, after it had asked the compositor
    // (which it does before it looks for an X server); a close request ends it with 0, and it
    // wrote nothing to standard error
    ASSERT_EQ("", run.await_title());
    EXPECT_EQ("client", compositor.next_notice());
    run.close();
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ("", run.errors());
}

}  // namespace
}  // namespace e2e
