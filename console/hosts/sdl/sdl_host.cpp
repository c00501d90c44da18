// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL host: the window, its picture and its keys, on the main thread.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "console/host.h"
#include "console/hosts/linux/window_systems.h"
#include "console/hosts/sdl/event_wait.h"
#include "console/hosts/sdl/key_pairing.h"
#include "console/hosts/sdl/paint_layout.h"
#include "console/hosts/sdl/sdl_window.h"
#include "console/model/cell_changes.h"
#include "console/model/picture.h"
#include "console/model/window_frame.h"
#include "console/runtime/console.h"
#include "console/runtime/latency_probe.h"

namespace console {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto cursor_blink = std::chrono::milliseconds(250);
constexpr auto text_blink = std::chrono::milliseconds(500);

class SdlHost final : public Host {
public:
    SdlHost(SDL_Window* window, sdl::WindowSize size, Uint32 wake_event)
        : window_(window),
          size_(size),
          waiter_(window, wake_event),
          start_(Clock::now()),
          blink_epoch_(start_) {}
    ~SdlHost() override {
        if (picture_surface_) SDL_FreeSurface(picture_surface_);
    }
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    int run(const std::function<void(Console&)>& program);

    void screen_changed() override {
        if (!paint_due_.exchange(true)) wake();
    }
    BoxAnswer show_message_box(const MessageBox& box) override;
    void program_ended(int exit_code) override {
        exit_code_ = exit_code;
        ended_ = true;
        wake();
    }

private:
    void wake() { waiter_.wake(); }
    void handle(const SDL_Event& event);
    void deliver(const std::vector<KeyDown>& presses);
    void settle_waiting_key();
    void window_event(const SDL_WindowEvent& event);
    void paint();
    bool present(SDL_Surface* surface, CellArea area, BlinkPhase now);
    int wait_ms() const;
    BlinkPhase phase(Clock::time_point now) const;

    SDL_Window* window_;
    sdl::WindowSize size_;
    sdl::EventWait waiter_;
    WindowSide* console_ = nullptr;
    std::atomic<bool> paint_due_{true};
    std::atomic<bool> ended_{false};
    std::atomic<int> exit_code_{0};

    // Where the window's pixels cannot take the picture directly (another pixel format, a
    // scaled full screen), it is painted here first and copied.
    std::unique_ptr<Picture> picture_;
    SDL_Surface* picture_surface_ = nullptr;
    TextScreen shown_;   // The screen as last published.
    WindowFrame frame_;  // What the window shows.
    std::uint64_t generation_ = 0;
    bool blinking_text_ = false;
    Clock::time_point start_;
    Clock::time_point blink_epoch_;  // The cursor comes back on at every change.

    sdl::KeyPairing keys_;
};

int SdlHost::run(const std::function<void(Console&)>& program) {
    ProgramThread console(*this);
    console_ = &console.window();
    console.start(program);
    while (!ended_) {
        // One pump, then the whole queue: a key's text comes out of the same X event as its
        // key-down, and pumping again for each (as SDL_PollEvent does) costs system calls on
        // the echo's way. A bare wake-up or blink has nothing to pump.
        const bool pump = waiter_.wait(wait_ms());
        LATENCY_PROBE(window_awake);
        if (pump) SDL_PumpEvents();
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            handle(event);
        settle_waiting_key();
        paint();
    }
    console.join();
    return exit_code_;
}

void SdlHost::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            deliver(keys_.key_down(event.key.keysym, event.key.repeat != 0));
            break;
        case SDL_KEYUP:
            deliver(keys_.key_up());
            break;
        case SDL_TEXTINPUT:
            LATENCY_PROBE(key_event);
            deliver(keys_.text(event.text.text));
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) deliver(keys_.focus_gained());
            window_event(event.window);
            break;
        case SDL_QUIT:
            console_->request_close();
            break;
        default:
            break;
    }
}

void SdlHost::deliver(const std::vector<KeyDown>& presses) {
    for (const KeyDown& press : presses) {
        switch (press.action) {
            case KeyAction::key:
                console_->press_key(press.key);
                break;
            case KeyAction::keyless:
                console_->press_keyless();
                break;
            case KeyAction::pause:
                console_->press_pause();
                break;
            case KeyAction::ctrl_break:
                console_->press_ctrl_break();
                break;
            case KeyAction::full_screen:
                sdl::toggle_full_screen(window_, size_);
                frame_.mark_lost();
                break;
            case KeyAction::text:
            case KeyAction::nothing:
                break;
        }
    }
}

void SdlHost::settle_waiting_key() {
    deliver(keys_.batch_end());
}

void SdlHost::window_event(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            console_->request_close();
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The window keeps its own size; only full screen changes it.
            sdl::keep_window_size(window_, size_);
            frame_.mark_lost();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            frame_.mark_lost();
            break;
        default:
            break;
    }
}

BlinkPhase SdlHost::phase(Clock::time_point now) const {
    return {((now - start_) / text_blink) % 2 == 0, ((now - blink_epoch_) / cursor_blink) % 2 == 0};
}

int SdlHost::wait_ms() const {
    // Nothing moves on a still screen: wake only for the cursor's or the text's next blink.
    const auto now = Clock::now();
    auto next = Clock::time_point::max();
    if (frame_.cursor_shown())
        next = blink_epoch_ + ((now - blink_epoch_) / cursor_blink + 1) * cursor_blink;
    if (blinking_text_)
        next = std::min(next, start_ + ((now - start_) / text_blink + 1) * text_blink);
    if (next == Clock::time_point::max()) return -1;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
    return static_cast<int>(std::max<std::int64_t>(ms, 1));
}

void SdlHost::paint() {
    if (paint_due_.exchange(false) && console_->published_screen(shown_, generation_)) {
        blink_epoch_ = Clock::now();
        blinking_text_ = has_blinking_text(shown_);
    }
    const BlinkPhase now = phase(Clock::now());
    if (const std::optional<CellArea> area = frame_.due(shown_, now)) {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        // A frame that did not reach the window leaves the whole window due.
        if (!surface || !present(surface, *area, now)) {
            frame_.mark_lost();
            return;
        }
    }
    frame_.mark_shown(shown_, now);
}

bool SdlHost::present(SDL_Surface* surface, CellArea area, BlinkPhase now) {
    const sdl::PaintLayout layout = sdl::paint_layout(
        surface->w, surface->h, surface->format->format == SDL_PIXELFORMAT_RGB888);
    const int scale = layout.scale;
    const SDL_Rect cells{(area.first_column - 1) * 8, (area.first_row - 1) * 16,
                         (area.last_column - area.first_column + 1) * 8,
                         (area.last_row - area.first_row + 1) * 16};
    const SDL_Rect on_window{layout.left + cells.x * scale, layout.top + cells.y * scale,
                             cells.w * scale, cells.h * scale};
    if (layout.direct) {
        // The window's own pixels have room for the picture in its format: paint straight in.
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        paint_cells(shown_, now, area, static_cast<std::uint32_t*>(surface->pixels),
                    surface->pitch / 4);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    } else {
        if (!picture_) {
            picture_ = std::make_unique<Picture>();
            picture_surface_ =
                SDL_CreateRGBSurfaceWithFormatFrom(picture_->data(), picture_width, picture_height,
                                                   32, picture_width * 4, SDL_PIXELFORMAT_RGB888);
            if (!picture_surface_) return false;
            SDL_SetSurfaceBlendMode(picture_surface_, SDL_BLENDMODE_NONE);
        }
        paint_cells(shown_, now, area, picture_->data(), picture_width);
        if (frame_.whole_due())
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_Rect from = cells;
        SDL_Rect to = on_window;  // The blit clips it.
        const int blitted = scale == 1 ? SDL_BlitSurface(picture_surface_, &from, surface, &to)
                                       : SDL_BlitScaled(picture_surface_, &from, surface, &to);
        if (blitted != 0) return false;
    }
    LATENCY_PROBE(cells_painted);
    const bool updated = frame_.whole_due()
                             ? SDL_UpdateWindowSurface(window_) == 0
                             : SDL_UpdateWindowSurfaceRects(window_, &on_window, 1) == 0;
    LATENCY_PROBE(request_flushed);
    return updated;
}

BoxAnswer SdlHost::show_message_box(const MessageBox& box) {
    const SDL_MessageBoxButtonData yes_no[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        {0, 2, "No"},
    };
    const SDL_MessageBoxButtonData ok[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1,
         "OK"},
    };
    const bool asks = box.buttons == BoxButtons::yes_no;
    const SDL_MessageBoxData data{SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                  nullptr,
                                  box.title.c_str(),
                                  box.text.c_str(),
                                  asks ? 2 : 1,
                                  asks ? yes_no : ok,
                                  nullptr};
    int pressed = -1;
    const int shown = SDL_ShowMessageBox(&data, &pressed);
    // SDL keeps data of its own for each thread that calls it and frees it only for threads
    // it started itself: the program thread's is given back here.
    SDL_TLSCleanup();
    if (shown < 0) return BoxAnswer::failed;
    // A box closed without a button takes its default.
    if (!asks) return BoxAnswer::ok;
    return pressed == 2 ? BoxAnswer::no : BoxAnswer::yes;
}

}  // namespace

std::optional<int> run_on_wayland(const Program& program, std::string& why) {
    // The compositor's socket, where libwayland will look for it: without one it would print a
    // line of its own, and the one line on standard error must be ours.
    const char* socket = SDL_getenv("WAYLAND_SOCKET");
    if (!socket || !*socket) {
        const char* name = SDL_getenv("WAYLAND_DISPLAY");
        const std::string display = name && *name ? name : "wayland-0";
        const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
        const std::filesystem::path path =
            display.front() == '/' ? std::filesystem::path(display)
                                   : std::filesystem::path(runtime ? runtime : "") / display;
        if (display.front() != '/' && (!runtime || !*runtime)) {
            why = "no Wayland compositor (XDG_RUNTIME_DIR is not set)";
            return std::nullopt;
        }
        std::error_code error;
        if (!std::filesystem::exists(path, error)) {
            why = "no Wayland compositor at " + path.string();
            return std::nullopt;
        }
    }
    // The X11 program has a host of its own: SDL serves Wayland alone.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "wayland", SDL_HINT_OVERRIDE);
    // SDL's Wayland driver has no window surface of its own: it paints through a texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        why = "no Wayland compositor answers (" + std::string(SDL_GetError()) + ")";
        return std::nullopt;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "wayland") != 0) {
        SDL_Quit();
        why = "no Wayland compositor answers";
        return std::nullopt;
    }
    // A high-density Wayland window enlarges the picture: pixels doubled, never blurred.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    sdl::WindowSize size;
    SDL_Window* window = sdl::open_window(size);
    if (!window) {
        // SDL says nothing when a window has no surface to paint.
        const char* error = SDL_GetError();
        std::fprintf(stderr, "The window cannot be opened: %s\n",
                     *error ? error : "the window has no surface to paint");
        SDL_Quit();
        return 1;
    }
    const Uint32 wake_event = SDL_RegisterEvents(1);
    SdlHost host(window, size, wake_event);
    // The window is left for the process's end to take away: the program thread's last wake-up
    // through SDL's queue may still be on its way, and an error it raised against a destroyed
    // window would end with code 1.
    return host.run(program);
}

}  // namespace console
