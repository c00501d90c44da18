// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/driver/processes.h"

namespace e2e {

struct WestonOptions {
    int scale = 1;     // The output's whole scale.
    int width = 1280;  // The output's size in the compositor's units.
    int height = 1024;
    bool seat = true;  // False: the headless backend, which has no seat at all.
};

// A Wayland compositor of the test's own: weston, shown as one window in the test's X server
// (where its screen is captured and keys typed into it), or headless with no seat.
class Weston {
public:
    // `display` is the X server that the compositor's window goes to (unused when headless).
    Weston(const std::string& display, WestonOptions options);
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;

    // The environment of a program that is to find this compositor and no X server.
    std::vector<std::string> client_environment() const;
    Child& process() { return weston_; }
    std::string log() const;

    static inline const std::string socket = "wayland-test";

private:
    TempFolder runtime_;
    TempFolder log_;
    Child weston_;
};

}  // namespace e2e
