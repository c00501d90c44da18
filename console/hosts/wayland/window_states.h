// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <span>

namespace console::wayland {

// The values of xdg_toplevel's states as the protocol numbers them (the host checks them
// against the generated header).
namespace toplevel_state {
inline constexpr std::uint32_t maximized = 1;
inline constexpr std::uint32_t fullscreen = 2;
inline constexpr std::uint32_t activated = 4;
inline constexpr std::uint32_t tiled_left = 5;
inline constexpr std::uint32_t tiled_bottom = 8;
}  // namespace toplevel_state

// What a configure of the toplevel says of it. The window keeps its size whether maximised
// (it is put back) or tiled against an edge; only full screen gives it another.
struct ToplevelStates {
    bool full_screen = false;
    bool maximized = false;
    bool activated = false;  // The window is the active one: its own title bar shows it.
    bool tiled = false;
    friend bool operator==(const ToplevelStates&, const ToplevelStates&) = default;
};
// The states named in a configure's array; values unknown to the program are left out.
ToplevelStates toplevel_states(std::span<const std::uint32_t> states);

// Who draws the window's frame, as far as the compositor has said: it offers no decorations
// at all, it was asked to draw them and has not answered yet, or its last answer.
enum class Decoration { none_offered, asked, client_side, server_side };
// Whether the window draws its own title bar: where the compositor draws no frame for it
// (it offers none, or answered client side), never in full screen. Asked and not yet answered,
// the window expects the compositor's frame, which it asked for.
bool draws_own_bar(Decoration decoration, bool full_screen);

}  // namespace console::wayland
