// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <SDL.h>

namespace console::sdl {

// The window's own size: the picture's, times a density factor (1: SDL scales on Wayland).
struct WindowSize {
    int factor = 1;
    int width() const;
    int height() const;
};

// Opens the window and shows it; null with SDL's error set when it cannot be opened or has no
// surface to paint.
SDL_Window* open_window(WindowSize& size);

// Alt+Enter: full screen on or off, judged by what the window shows, so that a refused switch
// or a window manager that left full screen by itself is not taken for full screen.
void toggle_full_screen(SDL_Window* window, WindowSize size);

// After the window was maximised or resized from outside: its own size again, unless full
// screen was asked for.
void keep_window_size(SDL_Window* window, WindowSize size);

}  // namespace console::sdl
