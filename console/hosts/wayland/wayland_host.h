// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>
#include <optional>

namespace console {

class Console;

namespace wayland {

// Runs `program` in a window of the Wayland compositor that WAYLAND_DISPLAY (or WAYLAND_SOCKET)
// names, and returns the process's exit code; none, with nothing shown or started, when no
// compositor answers there, so that another window system may be tried.
std::optional<int> run_on_wayland(const std::function<void(Console&)>& program);

}  // namespace wayland
}  // namespace console
