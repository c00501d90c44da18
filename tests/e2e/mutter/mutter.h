// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/driver/helper_link.h"
#include "tests/e2e/driver/processes.h"
#include "tests/e2e/driver/session_bus.h"

namespace e2e {

// GNOME's compositor of the test's own, mutter, headless (no X server, no Xwayland, no input
// devices until the driver's remote-desktop session makes them), with one virtual monitor of a
// fixed size, on the run's session bus. What it needs beside: a system bus of its own, where
// the locale service (helpers/locale_service) names the run's keyboard layout, from which mutter
// takes its keymap without GNOME's shell; a PipeWire daemon, which its screen casts go to; a
// runtime folder and XDG folders of its own, and settings of its own there (no dconf in a home),
// where the desktop's scaling factor is the monitor's scale.
class Mutter {
public:
    // `session` is the run's session bus; `layout` the keyboard's ("us" when empty); `scale`
    // the monitor's, a whole one.
    Mutter(const SessionBus& session, const std::string& layout, int scale);
    ~Mutter();
    Mutter(const Mutter&) = delete;
    Mutter& operator=(const Mutter&) = delete;

    // The environment of a client that is to find this compositor, its session bus and its
    // PipeWire daemon, and no X server.
    std::vector<std::string> client_environment() const;
    Child& process() { return mutter_; }
    Child& pipewire() { return pipewire_; }
    std::string log() const;

    // The monitor's size in mutter's units.
    static constexpr int width = 1280;
    static constexpr int height = 1024;
    static inline const std::string socket_name = "wayland-test";

private:
    const SessionBus& session_;
    TempFolder runtime_;
    TempFolder home_;  // Its XDG folders.
    TempFolder log_;
    SessionBus system_bus_;
    std::optional<HelperLink> locale_;
    Child pipewire_;
    Child mutter_;
};

}  // namespace e2e
