// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/driver/processes.h"
#include "tests/e2e/driver/session_bus.h"

namespace e2e {

struct KwinOptions {
    double scale = 1;  // The output's scale, fractional or whole (kwin's --scale).
    int width = 1280;  // The output's size in the compositor's units.
    int height = 1024;
    std::string layout = "us";  // The keyboard's.
};

// KDE's compositor of the test's own, kwin, on its virtual backend (no X server, no Xwayland, no
// input devices but the driver's fake one), with one output of a fixed size and scale, on the
// run's session bus, in a runtime folder and XDG folders of its own, with its permission checks
// off for the driver's fake input and screenshots. It runs from a copy of its binary without the
// file capability the installed one carries, which a process here may not gain: the copy keeps
// the name `kwin_wayland`, under which alone its built-in platform loads. Its Wayland socket is
// the driver's, listening before kwin starts.
class Kwin {
public:
    Kwin(const SessionBus& session, KwinOptions options);
    Kwin(const Kwin&) = delete;
    Kwin& operator=(const Kwin&) = delete;

    // The environment of a client that is to find this compositor and its session bus, and no
    // X server.
    std::vector<std::string> client_environment() const;
    Child& process() { return kwin_; }
    std::string log() const;
    const KwinOptions& options() const { return options_; }

    // Runs a script of kwin's scripting (JavaScript) once; throws when kwin refuses it.
    void run_script(const std::string& script);

    static inline const std::string socket_name = "wayland-test";

private:
    const SessionBus& session_;
    KwinOptions options_;
    TempFolder runtime_;
    TempFolder home_;  // Its XDG folders, and the copy of its binary.
    TempFolder log_;
    Child kwin_;
    int scripts_ = 0;
};

}  // namespace e2e
