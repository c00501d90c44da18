// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/driver/processes.h"

namespace e2e {

// An X server of the tests' own (Xvfb on a free display), optionally with a window manager.
class XServer {
public:
    // A screen of 1280x1024 unless a test needs room for a larger one; `arguments` go to the
    // server too (e.g. "-extension", "MIT-SHM" for a server that shares no memory).
    explicit XServer(int width = 1280, int height = 1024,
                     const std::vector<std::string>& arguments = {});
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return display_; }
    // Runs openbox and waits until it manages windows.
    void start_window_manager();
    // Switches the keyboard layout, e.g. "de"; before the program starts, so that it sees it.
    void set_layout(const std::string& layout);
    // Sets the desktop's resources (RESOURCE_MANAGER on the root window), e.g. "Xft.dpi:\t192\n",
    // as a desktop session does at log-in.
    void set_resources(const std::string& resources);

private:
    std::string display_;
    Child server_;
    Child window_manager_;
};

}  // namespace e2e
