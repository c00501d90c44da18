// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/wayland/window_states.h"

namespace console::wayland {

ToplevelStates toplevel_states(std::span<const std::uint32_t> states) {
    ToplevelStates named;
    for (const std::uint32_t state : states) {
        if (state == toplevel_state::maximized) named.maximized = true;
        if (state == toplevel_state::fullscreen) named.full_screen = true;
        if (state == toplevel_state::activated) named.activated = true;
        if (state >= toplevel_state::tiled_left && state <= toplevel_state::tiled_bottom)
            named.tiled = true;
    }
    return named;
}

bool draws_own_bar(Decoration decoration, bool full_screen) {
    if (full_screen) return false;
    return decoration == Decoration::none_offered || decoration == Decoration::client_side;
}

}  // namespace console::wayland
