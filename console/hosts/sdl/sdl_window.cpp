// SPDX-License-Identifier: GPL-2.0-or-later
// The window's size, density and full-screen view.
#include "console/hosts/sdl/sdl_window.h"

#include <SDL_syswm.h>

#include <cstring>

#include "console/model/picture.h"
#include "console/hosts/sdl/paint_layout.h"

namespace console::sdl {

namespace {

// X11 desktops tell their density through the Xft.dpi resource, which SDL does not read.
// Wayland's high-density windows are scaled by SDL itself.
int desktop_factor(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 1;
    return density_factor(XResourceManagerString(info.info.x11.display));
}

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
    const auto create = [](WindowSize at, Uint32 shown) {
        return SDL_CreateWindow("Untitled", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                at.width(), at.height(), shown | SDL_WINDOW_ALLOW_HIGHDPI);
    };
    // The density comes from the window system's connection, which a window gives access to.
    // A window made larger after its creation keeps the position it was given for its first
    // size in what the window manager reads, so it is made anew at its size instead.
    SDL_Window* window = create(size, SDL_WINDOW_HIDDEN);
    if (!window) return nullptr;
    size.factor = desktop_factor(window);
    if (size.factor > 1) {
        SDL_DestroyWindow(window);
        window = create(size, SDL_WINDOW_SHOWN);
    } else {
        SDL_ShowWindow(window);
    }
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
