// SPDX-License-Identifier: GPL-2.0-or-later
// The Linux program's choice of window system.
#include "console/hosts/linux/window_systems.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/run_program.h"

namespace console {

namespace {

bool set(const char* value) {
    return value && *value;
}

}  // namespace

WindowSystemChoice choose_window_systems(const char* forced, const char* wayland_display,
                                         const char* wayland_socket) {
    if (set(forced)) {
        const std::string_view name = forced;
        if (name == "x11") return {{WindowSystem::x11}, {}};
        if (name == "wayland") return {{WindowSystem::wayland}, {}};
        return {{},
                std::string(window_system_variable) + " is \"" + forced +
                    "\"; it may be \"x11\" or \"wayland\""};
    }
    if (set(wayland_display) || set(wayland_socket))
        return {{WindowSystem::wayland, WindowSystem::x11}, {}};
    return {{WindowSystem::x11}, {}};
}

std::string opening_failure(const WindowSystemChoice& choice, const std::vector<Attempt>& tried) {
    std::string line = "The window cannot be opened: " + choice.refused;
    for (std::size_t n = 0; n < tried.size(); ++n) {
        if (n > 0) line += "; ";
        line += tried[n].first == WindowSystem::x11 ? "X11: " : "Wayland: ";
        line += tried[n].second;
    }
    return line;
}

int run_program(const Program& program) {
    // A page file that is a pipe whose reader left must fail its write, not end the process.
    ::signal(SIGPIPE, SIG_IGN);
    const WindowSystemChoice choice =
        choose_window_systems(std::getenv(window_system_variable), std::getenv("WAYLAND_DISPLAY"),
                              std::getenv("WAYLAND_SOCKET"));
    std::vector<Attempt> tried;
    for (const WindowSystem system : choice.to_try) {
        std::string why;
        const std::optional<int> exit_code =
            system == WindowSystem::x11 ? run_on_x11(program, why) : run_on_wayland(program, why);
        if (exit_code) return *exit_code;
        tried.emplace_back(system, why);
    }
    std::fprintf(stderr, "%s\n", opening_failure(choice, tried).c_str());
    return 1;
}

}  // namespace console
