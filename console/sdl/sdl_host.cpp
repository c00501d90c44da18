// The SDL host: the window, its picture and its keys, on the main thread.
#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "console/picture.h"
#include "console/run_program.h"
#include "console/sdl/sdl_keys.h"

namespace console {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto cursor_blink = std::chrono::milliseconds(250);
constexpr auto text_blink = std::chrono::milliseconds(500);

bool row_blinks(const TextScreen& screen, int row) {
    for (int column = 1; column <= screen_columns; ++column)
        if (screen.at(row, column).foreground >= 16) return true;
    return false;
}

bool has_blinking_text(const TextScreen& screen) {
    for (int row = 1; row <= screen_rows; ++row)
        if (row_blinks(screen, row)) return true;
    return false;
}

class SdlHost final : public Host {
public:
    SdlHost(SDL_Window* window, Uint32 wake_event)
        : window_(window), wake_event_(wake_event), start_(Clock::now()), blink_epoch_(start_) {}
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
    void wake() {
        SDL_Event event{};
        event.type = wake_event_;
        SDL_PushEvent(&event);
    }
    void handle(const SDL_Event& event);
    void key_down(const SDL_KeyboardEvent& key);
    void text(const char* utf8);
    void settle_key();
    void window_event(const SDL_WindowEvent& event);
    void toggle_full_screen();
    void paint();
    std::optional<CellArea> changed_cells(BlinkPhase now) const;
    void present(SDL_Surface* surface, CellArea area, BlinkPhase now);
    int wait_ms() const;
    BlinkPhase phase(Clock::time_point now) const;

    SDL_Window* window_;
    Uint32 wake_event_;
    WindowSide* console_ = nullptr;
    std::atomic<bool> paint_due_{true};
    std::atomic<bool> ended_{false};
    std::atomic<int> exit_code_{0};

    // Where the window's pixels cannot take the picture directly (another pixel format, a
    // scaled full screen), it is painted here first and copied.
    std::unique_ptr<Picture> picture_;
    SDL_Surface* picture_surface_ = nullptr;
    TextScreen shown_;    // The screen as last published.
    TextScreen painted_;  // The screen as the picture shows it.
    BlinkPhase painted_phase_;
    std::uint64_t generation_ = 0;
    bool repaint_all_ = true;
    bool blinking_text_ = false;
    bool full_screen_ = false;
    Clock::time_point start_;
    Clock::time_point blink_epoch_;  // The cursor comes back on at every change.

    // A character key's key-down waits for its text, which SDL sends right behind it.
    bool text_due_ = false;
    Uint16 text_modifiers_ = 0;
};

int SdlHost::run(const std::function<void(Console&)>& program) {
    ProgramThread console(*this);
    console_ = &console.window();
    console.start(program);
    while (!ended_) {
        SDL_Event event;
        const int timeout = wait_ms();
        if (timeout < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout)) {
            handle(event);
            while (SDL_PollEvent(&event)) handle(event);
        }
        settle_key();
        paint();
    }
    console.join();
    return exit_code_;
}

void SdlHost::handle(const SDL_Event& event) {
    if (event.type != SDL_TEXTINPUT) settle_key();
    switch (event.type) {
        case SDL_KEYDOWN:
            key_down(event.key);
            break;
        case SDL_TEXTINPUT:
            text(event.text.text);
            break;
        case SDL_WINDOWEVENT:
            window_event(event.window);
            break;
        case SDL_QUIT:
            console_->request_close();
            break;
        default:
            break;
    }
}

void SdlHost::key_down(const SDL_KeyboardEvent& key) {
    const KeyDown down = sdl::translate_key_down(key.keysym.sym, key.keysym.mod);
    switch (down.action) {
        case KeyAction::key:
            console_->press_key(down.key);
            break;
        case KeyAction::text:
            text_due_ = true;
            text_modifiers_ = key.keysym.mod;
            break;
        case KeyAction::other:
            console_->press_other();
            break;
        case KeyAction::pause:
            console_->press_pause();
            break;
        case KeyAction::brk:
            console_->press_break();
            break;
        case KeyAction::full_screen:
            toggle_full_screen();
            break;
        case KeyAction::none:
            break;
    }
}

void SdlHost::text(const char* utf8) {
    // Text with no key-down of its own (a character the keyboard has no key for) is a key
    // press all the same.
    const Uint16 modifiers = text_due_ ? text_modifiers_ : static_cast<Uint16>(SDL_GetModState());
    const Text bytes = sdl::translate_text(utf8, modifiers);
    if (bytes.empty() && text_due_) console_->press_other();
    for (const char b : bytes) console_->press_key(Key::byte(static_cast<std::uint8_t>(b)));
    text_due_ = false;
}

void SdlHost::settle_key() {
    // A character key that brought no text (a dead key, say) still ends a wait.
    if (text_due_) console_->press_other();
    text_due_ = false;
}

void SdlHost::window_event(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            console_->request_close();
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int w = 0, h = 0;
            SDL_GetWindowSize(window_, &w, &h);
            if (!full_screen_ && (w != picture_width || h != picture_height)) {
                // The window keeps the picture's size; only full screen scales it.
                if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(window_);
                SDL_SetWindowSize(window_, picture_width, picture_height);
            }
            repaint_all_ = true;
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            repaint_all_ = true;
            break;
        default:
            break;
    }
}

void SdlHost::toggle_full_screen() {
    full_screen_ = !full_screen_;
    SDL_SetWindowFullscreen(window_, full_screen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!full_screen_) SDL_SetWindowSize(window_, picture_width, picture_height);
    repaint_all_ = true;
}

BlinkPhase SdlHost::phase(Clock::time_point now) const {
    return {((now - start_) / text_blink) % 2 == 0, ((now - blink_epoch_) / cursor_blink) % 2 == 0};
}

int SdlHost::wait_ms() const {
    // Nothing moves on a still screen: wake only for the cursor's or the text's next blink.
    const auto now = Clock::now();
    auto next = Clock::time_point::max();
    if (painted_.cursor_shown())
        next = blink_epoch_ + ((now - blink_epoch_) / cursor_blink + 1) * cursor_blink;
    if (blinking_text_)
        next = std::min(next, start_ + ((now - start_) / text_blink + 1) * text_blink);
    if (next == Clock::time_point::max()) return -1;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
    return static_cast<int>(std::max<std::int64_t>(ms, 1));
}

std::optional<CellArea> SdlHost::changed_cells(BlinkPhase now) const {
    if (repaint_all_) return CellArea{};
    CellArea area{screen_rows + 1, 0, screen_columns + 1, 0};
    const auto add = [&area](int row, int first_column, int last_column) {
        area.first_row = std::min(area.first_row, row);
        area.last_row = std::max(area.last_row, row);
        area.first_column = std::min(area.first_column, first_column);
        area.last_column = std::max(area.last_column, last_column);
    };
    const bool blink_turned = now.text_visible != painted_phase_.text_visible;
    for (int row = 1; row <= screen_rows; ++row) {
        if (blink_turned && row_blinks(shown_, row)) add(row, 1, screen_columns);
        for (int column = 1; column <= screen_columns; ++column)
            if (!(shown_.at(row, column) == painted_.at(row, column))) add(row, column, column);
    }
    const bool cursor_moved = shown_.row() != painted_.row() ||
                              shown_.column() != painted_.column() ||
                              shown_.cursor_shown() != painted_.cursor_shown() ||
                              now.cursor_on != painted_phase_.cursor_on;
    if (cursor_moved && shown_.cursor_shown()) add(shown_.row(), shown_.column(), shown_.column());
    if (cursor_moved && painted_.cursor_shown())
        add(painted_.row(), painted_.column(), painted_.column());
    if (area.first_row > area.last_row) return std::nullopt;
    return area;
}

void SdlHost::paint() {
    if (paint_due_.exchange(false) && console_->published_screen(shown_, generation_)) {
        blink_epoch_ = Clock::now();
        blinking_text_ = has_blinking_text(shown_);
    }
    const BlinkPhase now = phase(Clock::now());
    const std::optional<CellArea> area = changed_cells(now);
    painted_ = shown_;
    painted_phase_ = now;
    if (!area) return;
    if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) present(surface, *area, now);
    repaint_all_ = false;
}

void SdlHost::present(SDL_Surface* surface, CellArea area, BlinkPhase now) {
    const int scale =
        std::max(1, std::min(surface->w / picture_width, surface->h / picture_height));
    const int left = (surface->w - picture_width * scale) / 2;
    const int top = (surface->h - picture_height * scale) / 2;
    const SDL_Rect cells{(area.first_column - 1) * 8, (area.first_row - 1) * 16,
                         (area.last_column - area.first_column + 1) * 8,
                         (area.last_row - area.first_row + 1) * 16};
    SDL_Rect on_window{left + cells.x * scale, top + cells.y * scale, cells.w * scale,
                       cells.h * scale};
    const bool direct =
        scale == 1 && left == 0 && top == 0 && surface->format->format == SDL_PIXELFORMAT_RGB888;
    if (direct) {
        // The window's own pixels have the picture's size and format: paint straight into them.
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        paint_cells(shown_, now, area, static_cast<std::uint32_t*>(surface->pixels),
                    surface->pitch / 4);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    } else {
        if (!picture_) {
            picture_ = std::make_unique<Picture>();
            picture_surface_ =
                SDL_CreateRGBSurfaceWithFormatFrom(picture_->data(), picture_width, picture_height,
                                                   32, picture_width * 4, SDL_PIXELFORMAT_RGB888);
            SDL_SetSurfaceBlendMode(picture_surface_, SDL_BLENDMODE_NONE);
        }
        paint_cells(shown_, now, area, picture_->data(), picture_width);
        if (repaint_all_) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_Rect from = cells;
        if (scale == 1)
            SDL_BlitSurface(picture_surface_, &from, surface, &on_window);
        else
            SDL_BlitScaled(picture_surface_, &from, surface, &on_window);
        on_window = {left + cells.x * scale, top + cells.y * scale, cells.w * scale,
                     cells.h * scale};
    }
    if (repaint_all_)
        SDL_UpdateWindowSurface(window_);
    else
        SDL_UpdateWindowSurfaceRects(window_, &on_window, 1);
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
    if (SDL_ShowMessageBox(&data, &pressed) < 0) return BoxAnswer::failed;
    // A box closed without a button takes its default.
    if (!asks) return BoxAnswer::ok;
    return pressed == 2 ? BoxAnswer::no : BoxAnswer::yes;
}

int no_window(const char* why) {
    std::fprintf(stderr, "The window cannot be opened: %s\n", why);
    return 1;
}

}  // namespace

int run_program(const std::function<void(Console&)>& program) {
    // A page file that is a pipe whose reader left must fail its write, not end the process.
    signal(SIGPIPE, SIG_IGN);
    // The software path without probing OpenGL opens fastest and stays small.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Without a Wayland session SDL would still try Wayland, whose library then prints a line
    // of its own: the one line on standard error must be ours.
    if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return no_window(
            ("no display could be reached (" + std::string(SDL_GetError()) + ")").c_str());
    const char* driver = SDL_GetCurrentVideoDriver();
    // Without a display SDL quietly opens an invisible offscreen window instead.
    if (!driver || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0)) {
        SDL_Quit();
        return no_window("no display (set DISPLAY to a running X server)");
    }
    SDL_Window* window =
        SDL_CreateWindow("Untitled", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, picture_width,
                         picture_height, SDL_WINDOW_SHOWN);
    if (!window || !SDL_GetWindowSurface(window)) {
        const int code = no_window(SDL_GetError());
        SDL_Quit();
        return code;
    }
    const Uint32 wake_event = SDL_RegisterEvents(1);
    SdlHost host(window, wake_event);
    // The window is left for the process's end to take away: SDL's wake-ups travel on a second
    // connection to the X server, so the program thread's last one may arrive after a window
    // destroyed here, and the X error it raises would end the process with code 1.
    return host.run(program);
}

}  // namespace console
