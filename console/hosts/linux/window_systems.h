// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/run_program.h"

namespace console {

// Each Linux host's entry: opens the window on its window system, runs `program` on the program
// thread and returns the process's exit code. Nothing, with the reason in `why`, when the window
// cannot be opened there; then nothing has run, nothing was written and nothing was printed,
// and the next window system is tried.
std::optional<int> run_on_x11(const Program& program, std::string& why);
std::optional<int> run_on_wayland(const Program& program, std::string& why);

enum class WindowSystem { x11, wayland };

// The environment variable that forces one window system: "x11" or "wayland".
inline constexpr const char* window_system_variable = "PERSONAL_PAGE_WINDOW_SYSTEM";

// The window systems to try, in order, from the environment: the one forced, or Wayland when a
// Wayland session names its compositor (WAYLAND_DISPLAY or WAYLAND_SOCKET), then X11. A value
// of the variable that names neither gives no window system and the reason in `refused`.
struct WindowSystemChoice {
    std::vector<WindowSystem> to_try;
    std::string refused;
};
WindowSystemChoice choose_window_systems(const char* forced, const char* wayland_display,
                                         const char* wayland_socket);

// The one line on standard error when no window could be opened: the refused choice, or each
// tried window system's reason in the order tried ("Wayland: ...; X11: ...").
using Attempt = std::pair<WindowSystem, std::string>;
std::string opening_failure(const WindowSystemChoice& choice, const std::vector<Attempt>& tried);

}  // namespace console
