// SPDX-License-Identifier: GPL-2.0-or-later
// The program's window on Wayland alone, with no other window system to fall back on.
#include <cstdio>

#include "console/hosts/wayland/wayland_host.h"
#include "console/run_program.h"

namespace console {

int run_program(const std::function<void(Console&)>& program) {
    if (const std::optional<int> code = wayland::run_on_wayland(program)) return *code;
    std::fprintf(stderr, "The window cannot be opened: no Wayland compositor answers\n");
    return 1;
}

}  // namespace console
