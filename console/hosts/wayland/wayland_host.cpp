// SPDX-License-Identifier: GPL-2.0-or-later
// The Wayland host: the window, its picture, its keys and the message box, on the main thread.
// What both Linux hosts do alike is the window core's; this turns the compositor's events into
// its entries and does what only Wayland does.
#include <sys/timerfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "console/hosts/linux/event_loop.h"
#include "console/hosts/linux/keyboard.h"
#include "console/hosts/linux/window_core.h"
#include "console/hosts/linux/window_systems.h"
#include "console/hosts/wayland/box_window.h"
#include "console/hosts/wayland/globals.h"
#include "console/hosts/wayland/seat.h"
#include "console/hosts/wayland/surface.h"
#include "console/latency_probe.h"
#include "console/model/picture.h"
#include "console/model/window_view.h"

namespace console {

namespace wayland {
namespace {

using Clock = std::chrono::steady_clock;
using linux_hosts::Clip;
using linux_hosts::Fd;
using linux_hosts::InputOrigin;
using linux_hosts::Target;
using linux_hosts::WindowPoint;

class WaylandHost final : private SeatListener, private linux_hosts::WindowPort {
public:
    explicit WaylandHost(wl_display* display) : display_(display) {}
    ~WaylandHost();
    WaylandHost(const WaylandHost&) = delete;
    WaylandHost& operator=(const WaylandHost&) = delete;

    // Binds the compositor's globals and makes the window; false, with the reason, when the
    // window cannot be shown.
    bool open(std::string& why);
    int run(const Program& program) { return core_.run(program); }

private:
    // The seats' keyboards and pointers.
    void keyboard_entered(Seat& seat, wl_surface* surface) override;
    void keyboard_left(Seat& seat, wl_surface* surface) override;
    bool key_pressed(Seat& seat, std::uint32_t keycode, bool repeat, std::uint32_t time) override;
    void key_released(Seat& seat, std::uint32_t keycode, std::uint32_t time) override;
    void pointer_moved(Seat& seat, wl_surface* surface, double x, double y) override;
    void pointer_left(Seat& seat, wl_surface* surface) override;
    void pointer_button(Seat& seat, wl_surface* surface, double x, double y, PointerButton button,
                        bool pressed, std::uint32_t serial, std::uint32_t time) override;
    bool owns(wl_surface* surface) const override;

    // What the window core asks of Wayland.
    std::size_t watch(std::span<pollfd> into) override;
    std::optional<std::chrono::nanoseconds> timeout() const override;
    void handle(std::span<const pollfd> watched) override;
    void paint(WindowView& view, WindowView::Time now) override;
    void toggle_full_screen() override { window_->toggle_full_screen(); }
    void ask_paste(Clip which, std::uint64_t ticket, const InputOrigin& origin) override;
    void offer_copy(Clip which, std::u32string text, const InputOrigin& origin) override;
    std::unique_ptr<linux_hosts::BoxWindow> open_box(const MessageBox& box) override;
    void box_answered(linux_hosts::BoxWindow& box) override;
    void key_taken(const InputOrigin& origin, std::int32_t keycode) override;

    // The seat an input event came from, while it is still there.
    Seat* seat_of(const InputOrigin& origin) const;
    // The window (the main one or the box's) whose surface that is, and which it is.
    Toplevel* window_of(wl_surface* surface) const;
    std::optional<Target> target_of(wl_surface* surface) const;
    // A point of a window's surface in its buffer's pixels.
    std::optional<WindowPoint> point(const Toplevel& window, double x, double y) const;
    static SeatClipboard::Which which_of(Clip which) {
        return which == Clip::clipboard ? SeatClipboard::Which::clipboard
                                        : SeatClipboard::Which::primary;
    }

    void read_repeat_timer();
    void arm_repeat();
    void connection_lost();

    wl_display* display_;
    bool connected_ = true;
    bool reading_ = false;  // The display's events are being read across the sleep.
    std::unique_ptr<Globals> globals_;
    std::unique_ptr<Toplevel> window_;
    std::map<std::uint32_t, std::unique_ptr<Seat>> seats_;
    Fd timer_fd_;
    std::optional<Clock::time_point> armed_;  // The repeat timer's deadline.
    std::size_t pipes_ = 0;                   // The clipboards' pipes being watched.
    bool opened_ = false;       // The globals are bound: a seat's clipboard can start.
    BoxWindow* box_ = nullptr;  // The core's box while it is open.
    linux_hosts::WindowCore core_{*this};
};

WaylandHost::~WaylandHost() {
    // The program thread ends and the box goes before the windows, the seats and the globals.
    core_.close();
    window_.reset();
    // The seats are the host's and go before the globals that announced them.
    seats_.clear();
    globals_.reset();
    wl_display_disconnect(display_);
}

bool WaylandHost::open(std::string& why) {
    if (!core_.open(why)) return false;
    timer_fd_.reset(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK));
    if (!timer_fd_.valid()) {
        why = std::string("the key repeat's timer could not be made: ") + std::strerror(errno);
        return false;
    }
    Globals::Callbacks callbacks;
    callbacks.seat_added = [this](std::uint32_t name, wl_seat* seat) {
        SeatListener& listener = *this;
        auto& added = seats_[name] = std::make_unique<Seat>(seat, *globals_, listener);
        if (opened_) added->start_clipboard();
    };
    callbacks.seat_removed = [this](std::uint32_t name) { seats_.erase(name); };
    callbacks.output_removed = [this](wl_output* output) {
        if (window_) window_->output_removed(output);
        if (box_) box_->window().output_removed(output);
    };
    callbacks.output_changed = [this] {
        if (window_) window_->outputs_changed();
        if (box_) box_->window().outputs_changed();
    };
    globals_ = std::make_unique<Globals>(display_, std::move(callbacks));
    // The globals, then the outputs' scales that binding them brought.
    if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0) {
        why = "the compositor stopped answering";
        return false;
    }
    if (why = globals_->missing(); !why.empty()) return false;
    opened_ = true;
    for (auto& [name, seat] : seats_) seat->start_clipboard();
    Toplevel::Events events;
    events.close = [this] { core_.close_requested(Target::main_window); };
    events.factor_changed = [this] {
        if (box_) box_->window().set_factor(window_->factor());
    };
    window_ =
        std::make_unique<Toplevel>(*globals_, Toplevel::Kind::window, "Untitled", screen_columns,
                                   screen_rows, std::nullopt, std::move(events));
    return true;
}

void WaylandHost::connection_lost() {
    if (!connected_) return;
    connected_ = false;
    const int error = wl_display_get_error(display_);
    std::fprintf(stderr, "The connection to the Wayland compositor was lost: %s\n",
                 std::strerror(error ? error : errno));
    core_.window_system_lost();
}

std::size_t WaylandHost::watch(std::span<pollfd> into) {
    // The compositor, the key repeat's timer and the clipboards' pipes.
    into[0] = {-1, POLLIN, 0};
    into[1] = {timer_fd_.get(), POLLIN, 0};
    std::size_t count = 2;
    for (auto& [name, seat] : seats_)
        if (SeatClipboard* clipboard = seat->clipboard())
            count += clipboard->watch(into.subspan(count));
    pipes_ = count - 2;
    reading_ = false;
    if (connected_) {
        // Events already queued (read while waiting for a reply) are handled before sleeping.
        while (wl_display_prepare_read(display_) != 0) {
            if (wl_display_dispatch_pending(display_) < 0) {
                connection_lost();
                break;
            }
        }
        reading_ = connected_;
    }
    if (reading_) {
        into[0].fd = wl_display_get_fd(display_);
        // The requests go out now; what the socket cannot take yet goes once it has room.
        if (wl_display_flush(display_) < 0) {
            if (errno == EAGAIN) {
                into[0].events |= POLLOUT;
            } else {
                wl_display_cancel_read(display_);
                reading_ = false;
                connection_lost();
                into[0].fd = -1;
            }
        }
    }
    return count;
}

std::optional<std::chrono::nanoseconds> WaylandHost::timeout() const {
    // A paste whose owner has sent nothing for too long is given up.
    std::optional<std::chrono::nanoseconds> soonest;
    for (const auto& [name, seat] : seats_)
        if (const SeatClipboard* clipboard = seat->clipboard())
            if (const auto deadline = clipboard->deadline()) {
                const auto left = std::max<std::chrono::nanoseconds>(*deadline - Clock::now(),
                                                                     std::chrono::nanoseconds{0});
                if (!soonest || left < *soonest) soonest = left;
            }
    return soonest;
}

void WaylandHost::handle(std::span<const pollfd> watched) {
    if (reading_) {
        if (watched[0].revents & (POLLIN | POLLERR | POLLHUP)) {
            if (wl_display_read_events(display_) < 0) connection_lost();
        } else {
            wl_display_cancel_read(display_);
        }
        reading_ = false;
        if (connected_ && wl_display_dispatch_pending(display_) < 0) connection_lost();
        if (connected_ && (watched[0].revents & POLLOUT) && wl_display_flush(display_) < 0 &&
            errno != EAGAIN)
            connection_lost();
    }
    if (watched[1].revents & POLLIN) read_repeat_timer();
    arm_repeat();
    const std::span<const pollfd> pipes = watched.subspan(2, pipes_);
    for (auto& [name, seat] : seats_)
        if (SeatClipboard* clipboard = seat->clipboard())
            if (const std::optional<SeatClipboard::Pasted> pasted = clipboard->handle(pipes))
                core_.pasted(pasted->ticket, pasted->text);
}

void WaylandHost::read_repeat_timer() {
    std::uint64_t expirations = 0;
    [[maybe_unused]] const auto got = ::read(timer_fd_.get(), &expirations, sizeof expirations);
    armed_.reset();
    const auto now = Clock::now();
    for (auto& [name, seat] : seats_) seat->repeat_if_due(now);
}

void WaylandHost::arm_repeat() {
    std::optional<Clock::time_point> next;
    for (const auto& [name, seat] : seats_)
        if (const auto deadline = seat->repeat().deadline();
            deadline && (!next || *deadline < *next))
            next = deadline;
    if (next == armed_) return;
    armed_ = next;
    itimerspec when{};
    if (next) {
        // steady_clock is the monotonic clock the timer counts on; a deadline at 0 would
        // disarm it.
        const auto since =
            std::chrono::duration_cast<std::chrono::nanoseconds>(next->time_since_epoch());
        when.it_value.tv_sec = static_cast<time_t>(since.count() / 1'000'000'000);
        when.it_value.tv_nsec = static_cast<long>(since.count() % 1'000'000'000);
        if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;
    }
    ::timerfd_settime(timer_fd_.get(), TFD_TIMER_ABSTIME, &when, nullptr);
}

bool WaylandHost::owns(wl_surface* surface) const {
    return target_of(surface).has_value();
}

Toplevel* WaylandHost::window_of(wl_surface* surface) const {
    if (window_ && surface == window_->surface()) return window_.get();
    if (box_ && surface == box_->surface()) return &box_->window();
    return nullptr;
}

std::optional<Target> WaylandHost::target_of(wl_surface* surface) const {
    if (window_ && surface == window_->surface()) return Target::main_window;
    if (box_ && surface == box_->surface()) return Target::box;
    return std::nullopt;
}

std::optional<WindowPoint> WaylandHost::point(const Toplevel& window, double x, double y) const {
    const std::optional<PicturePoint> at = window.pixel(x, y);
    if (!at) return std::nullopt;
    return WindowPoint{window.placement(), at->x, at->y};
}

bool WaylandHost::key_pressed(Seat& seat, std::uint32_t keycode, bool repeat, std::uint32_t time) {
    const std::optional<Target> target = target_of(seat.keyboard_focus());
    if (!target) return false;
    if (target == Target::main_window) LATENCY_PROBE(key_event);
    const linux_hosts::DeviceEvent heard = seat.keyboard().device_event(keycode, true, time);
    const KeyDown down = seat.keyboard().key_down(keycode, repeat);
    return core_.key_pressed(*target, down, repeat, {time, &seat}, heard);
}

void WaylandHost::key_released(Seat& seat, std::uint32_t keycode, std::uint32_t time) {
    if (target_of(seat.keyboard_focus()))
        core_.key_released(seat.keyboard().device_event(keycode, false, time));
}

Seat* WaylandHost::seat_of(const InputOrigin& origin) const {
    // A key held for a screen reader's registry may outlive its seat.
    for (const auto& [name, seat] : seats_)
        if (seat.get() == origin.seat) return seat.get();
    return nullptr;
}

void WaylandHost::key_taken(const InputOrigin& origin, std::int32_t keycode) {
    if (Seat* seat = seat_of(origin)) seat->stop_repeat(static_cast<std::uint32_t>(keycode));
}

void WaylandHost::ask_paste(Clip which, std::uint64_t ticket, const InputOrigin& origin) {
    Seat* seat = seat_of(origin);
    SeatClipboard* clipboard = seat ? seat->clipboard() : nullptr;
    if (clipboard && clipboard->has(which_of(which))) clipboard->ask(which_of(which), ticket);
}

void WaylandHost::offer_copy(Clip which, std::u32string text, const InputOrigin& origin) {
    Seat* seat = seat_of(origin);
    SeatClipboard* clipboard = seat ? seat->clipboard() : nullptr;
    if (clipboard && clipboard->has(which_of(which)))
        clipboard->offer(which_of(which), std::move(text), seat->input_serial());
}

void WaylandHost::keyboard_entered(Seat&, wl_surface* surface) {
    if (const std::optional<Target> target = target_of(surface)) core_.keyboard_at(*target);
}

void WaylandHost::keyboard_left(Seat&, wl_surface*) {
    core_.keyboard_at(std::nullopt);
}

void WaylandHost::pointer_moved(Seat&, wl_surface* surface, double x, double y) {
    Toplevel* window = window_of(surface);
    if (!window) return;
    window->pointer_moved(x, y);
    if (window != window_.get()) return;
    if (const std::optional<WindowPoint> at = point(*window, x, y)) core_.pointer_moved(*at);
}

void WaylandHost::pointer_left(Seat&, wl_surface* surface) {
    if (Toplevel* window = window_of(surface)) window->pointer_left();
}

void WaylandHost::pointer_button(Seat& seat, wl_surface* surface, double x, double y,
                                 PointerButton button, bool pressed, std::uint32_t serial,
                                 std::uint32_t time) {
    Toplevel* window = window_of(surface);
    // Its own title bar takes what lands on it.
    if (!window || window->pointer_button(seat.seat(), serial, button, pressed, x, y)) return;
    const std::optional<WindowPoint> at = point(*window, x, y);
    if (!at) return;
    const linux_hosts::Button which = button == PointerButton::left ? linux_hosts::Button::left
                                      : button == PointerButton::middle
                                          ? linux_hosts::Button::middle
                                          : linux_hosts::Button::other;
    core_.button(*target_of(surface), which, pressed, *at, {time, &seat});
}

void WaylandHost::paint(WindowView& view, WindowView::Time now) {
    // The window keeps the cells it was given until a buffer can take them: what is painted
    // into its picture counts as shown.
    const BlinkPhase phase = view.phase(now);
    if (const std::optional<CellArea> area = view.due(phase)) {
        paint_cell_colours(view.screen(), phase, *area, window_->picture(),
                           window_->picture_pitch());
        LATENCY_PROBE(cells_painted);
        window_->mark_changed(*area);
    }
    view.mark_shown(phase);
    if (connected_) window_->show();
    LATENCY_PROBE(request_flushed);
    // The compose table waits until the window has shown its first picture, which comes
    // sooner; the first character key reads it otherwise.
    if (window_->has_shown())
        for (auto& [name, seat] : seats_) seat->keyboard().load_compose();
}

std::unique_ptr<linux_hosts::BoxWindow> WaylandHost::open_box(const MessageBox& box) {
    if (!connected_) return nullptr;
    auto window = std::make_unique<BoxWindow>(*globals_, box, window_->factor(),
                                              [this] { core_.close_requested(Target::box); });
    box_ = window.get();
    return window;
}

void WaylandHost::box_answered(linux_hosts::BoxWindow&) {
    if (!box_) return;
    for (auto& [name, seat] : seats_) seat->forget(box_->surface());
    box_ = nullptr;
}

// Where libwayland will look for the compositor's socket; none when it cannot look at all.
std::optional<std::filesystem::path> socket_path(std::string& why) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const std::string display = name && *name ? name : "wayland-0";
    if (display.front() == '/') return display;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) {
        why = "no Wayland compositor (XDG_RUNTIME_DIR is not set)";
        return std::nullopt;
    }
    return std::filesystem::path(runtime) / display;
}

}  // namespace
}  // namespace wayland

std::optional<int> run_on_wayland(const Program& program, std::string& why) {
    // Without a socket there, libwayland would print a line of its own: the one line on
    // standard error must be ours.
    const char* socket = std::getenv("WAYLAND_SOCKET");
    if (!socket || !*socket) {
        const std::optional<std::filesystem::path> path = wayland::socket_path(why);
        if (!path) return std::nullopt;
        std::error_code error;
        if (!std::filesystem::exists(*path, error)) {
            why = "no Wayland compositor at " + path->string();
            return std::nullopt;
        }
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        why = std::string("no Wayland compositor answers (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    auto host = std::make_unique<wayland::WaylandHost>(display);
    if (!host->open(why)) return std::nullopt;
    return host->run(program);
}

}  // namespace console
