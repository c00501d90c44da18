// SPDX-License-Identifier: GPL-2.0-or-later
// The window's size, density and full-screen view.
#include "console/hosts/sdl/sdl_window.h"

#include "console/hosts/sdl/paint_layout.h"
#include "console/model/picture.h"

namespace console::sdl {

namespace {

bool fills_its_display(SDL_Window* window) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return w == bounds.w && h == bounds.h;
}

}  // namespace

int WindowSize::width() const {
    return picture_width * factor;
}

int WindowSize::height() const {
    return picture_height * factor;
}

SDL_Window* open_window(WindowSize& size) {
    // Wayland's high-density windows are scaled by SDL itself: the factor stays 1.
    SDL_Window* window =
        SDL_CreateWindow("Untitled", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width(),
                         size.height(), SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window || !SDL_GetWindowSurface(window)) return nullptr;
    return window;
}

void toggle_full_screen(SDL_Window* window, WindowSize size) {
    const bool asked = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    const bool shown = asked && fills_its_display(window);
    // SDL keeps its full-screen flag when the window manager leaves full screen by itself; the
    // flag is cleared first so that the switch below is not taken for no change.
    if (asked) SDL_SetWindowFullscreen(window, 0);
    if (shown)
        SDL_SetWindowSize(window, size.width(), size.height());
    else
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void keep_window_size(SDL_Window* window, WindowSize size) {
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w == size.width() && h == size.height()) return;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(window);
    SDL_SetWindowSize(window, size.width(), size.height());
}

}  // namespace console::sdl
