// SPDX-License-Identifier: GPL-2.0-or-later
// The Wayland host: the window, its picture, its keys and the message box, on the main thread.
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

#include "console/hosts/linux/accessibility.h"
#include "console/hosts/linux/event_loop.h"
#include "console/hosts/linux/keyboard.h"
#include "console/hosts/linux/window_systems.h"
#include "console/hosts/wayland/box_window.h"
#include "console/hosts/wayland/globals.h"
#include "console/hosts/wayland/seat.h"
#include "console/hosts/wayland/surface.h"
#include "console/latency_probe.h"
#include "console/model/code_page.h"
#include "console/model/message_box.h"
#include "console/model/paste_text.h"
#include "console/model/picture.h"
#include "console/model/screen_text.h"
#include "console/model/selection.h"
#include "console/model/window_view.h"
#include "console/start_program.h"

namespace console {

namespace wayland {
namespace {

using Clock = std::chrono::steady_clock;
using linux_hosts::Fd;

class WaylandHost final : private SeatListener {
public:
    explicit WaylandHost(wl_display* display)
        : display_(display), reader_({[this](int button) {
              if (box_) answer_box(box_->answer_of(button));
          }}) {}
    ~WaylandHost();
    WaylandHost(const WaylandHost&) = delete;
    WaylandHost& operator=(const WaylandHost&) = delete;

    // Binds the compositor's globals; false, with the reason, when the window cannot be shown.
    bool open(std::string& why);
    int run(const Program& program);

private:
    // The seats' keyboards and pointers.
    void keyboard_entered(Seat& seat, wl_surface* surface) override;
    void keyboard_left(Seat& seat, wl_surface* surface) override;
    bool key_pressed(Seat& seat, std::uint32_t keycode, bool repeat) override;
    void pointer_moved(Seat& seat, wl_surface* surface, double x, double y) override;
    void pointer_left(Seat& seat, wl_surface* surface) override;
    void pointer_button(Seat& seat, wl_surface* surface, double x, double y, PointerButton button,
                        bool pressed, std::uint32_t serial, std::uint32_t time) override;
    bool owns(wl_surface* surface) const override;
    // The window (the main one or the box's) whose surface that is; null for none.
    Toplevel* window_of(wl_surface* surface);

    void wait();
    void read_repeat_timer();
    void connection_lost();
    // Takes a newly published screen; true when one came.
    bool take_screen();
    void paint();
    void arm_repeat();
    WindowSide& program() { return running_->window(); }

    void take_box_request();
    void answer_box(BoxAnswer answer);

    // The clipboard: what the window's own keys and buttons do with it.
    void carry_out(Seat& seat, KeyAction action);
    void paste(Seat& seat, SeatClipboard::Which which);
    void copy(Seat& seat, SeatClipboard::Which which, std::u32string text);
    // The cell under a point of the main window's surface; none off the picture.
    std::optional<CellPoint> cell_under(double x, double y) const;

    wl_display* display_;
    bool connected_ = true;
    linux_hosts::EventLoop loop_;
    std::unique_ptr<Globals> globals_;
    std::unique_ptr<Toplevel> window_;
    std::map<std::uint32_t, std::unique_ptr<Seat>> seats_;
    Fd timer_fd_;
    std::optional<Clock::time_point> armed_;  // The repeat timer's deadline.

    WindowView view_;
    bool selecting_ = false;  // The left button went down on the main window's picture.
    bool opened_ = false;     // The globals are bound: a seat's clipboard can start.
    linux_hosts::Accessibility reader_;
    std::unique_ptr<BoxWindow> box_;
    std::unique_ptr<BoxWindow> closed_box_;  // Answered; destroyed after the events' handling.
    // Last, so that the program thread ends before what it talks to goes.
    std::unique_ptr<RunningProgram> running_;
};

WaylandHost::~WaylandHost() {
    running_.reset();
    closed_box_.reset();
    box_.reset();
    window_.reset();
    // The seats are the host's and go before the globals that announced them.
    seats_.clear();
    globals_.reset();
    wl_display_disconnect(display_);
}

bool WaylandHost::open(std::string& why) {
    if (!loop_.open(why)) return false;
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
    return true;
}

int WaylandHost::run(const Program& program) {
    running_ = start_program(loop_, program);
    Toplevel::Events events;
    events.close = [this] { this->program().request_close(); };
    events.factor_changed = [this] {
        if (box_) box_->window().set_factor(window_->factor());
    };
    window_ =
        std::make_unique<Toplevel>(*globals_, Toplevel::Kind::window, "Untitled", screen_columns,
                                   screen_rows, std::nullopt, std::move(events));
    while (!loop_.ended()) {
        take_box_request();
        const bool news = take_screen();
        paint();
        // A reader hears of a new screen once its pixels are on their way: it never delays an
        // echo.
        if (news) reader_.screen_shown(view_.published());
        // The compose table waits until the window has shown its first picture, which comes
        // sooner; the first character key reads it otherwise.
        if (window_->has_shown())
            for (auto& [name, seat] : seats_) seat->keyboard().load_compose();
        wait();
        closed_box_.reset();
    }
    running_->join();
    return 0;
}

void WaylandHost::connection_lost() {
    if (!connected_) return;
    connected_ = false;
    const int error = wl_display_get_error(display_);
    std::fprintf(stderr, "The connection to the Wayland compositor was lost: %s\n",
                 std::strerror(error ? error : errno));
    program().request_close();
    // The box can no longer be answered: it went with its window, as when it is closed.
    if (box_) answer_box(box_->answer_on_close());
}

void WaylandHost::wait() {
    // The compositor, the key repeat's timer, the clipboards' pipes and the reader's buses.
    std::array<pollfd, 16> fds{{{-1, POLLIN, 0}, {timer_fd_.get(), POLLIN, 0}}};
    std::size_t count = 2;
    std::optional<std::chrono::nanoseconds> timeout = view_.until_next_blink(loop_.now());
    const auto sooner = [&timeout](std::optional<std::chrono::nanoseconds> other) {
        if (other && (!timeout || *other < *timeout)) timeout = other;
    };
    for (auto& [name, seat] : seats_)
        if (SeatClipboard* clipboard = seat->clipboard()) {
            count += clipboard->watch(std::span(fds).subspan(count, fds.size() - count - 2));
            if (const auto deadline = clipboard->deadline())
                sooner(std::max<std::chrono::nanoseconds>(*deadline - Clock::now(),
                                                          std::chrono::nanoseconds{0}));
        }
    const std::size_t first_bus = count;
    count += reader_.watch(std::span(fds).subspan(count));
    sooner(reader_.timeout());
    bool reading = false;
    if (connected_) {
        // Events already queued (read while waiting for a reply) are handled before sleeping.
        while (wl_display_prepare_read(display_) != 0) {
            if (wl_display_dispatch_pending(display_) < 0) {
                connection_lost();
                break;
            }
        }
        reading = connected_;
    }
    if (reading) {
        fds[0].fd = wl_display_get_fd(display_);
        // The requests go out now; what the socket cannot take yet goes once it has room.
        if (wl_display_flush(display_) < 0) {
            if (errno == EAGAIN) {
                fds[0].events |= POLLOUT;
            } else {
                wl_display_cancel_read(display_);
                reading = false;
                connection_lost();
                fds[0].fd = -1;
            }
        }
    }
    if (loop_.sleep(std::span(fds).first(count), timeout)) program().request_close();
    if (reading) {
        if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
            if (wl_display_read_events(display_) < 0) connection_lost();
        } else {
            wl_display_cancel_read(display_);
        }
        if (connected_ && wl_display_dispatch_pending(display_) < 0) connection_lost();
        if (connected_ && (fds[0].revents & POLLOUT) && wl_display_flush(display_) < 0 &&
            errno != EAGAIN)
            connection_lost();
    }
    if (fds[1].revents & POLLIN) read_repeat_timer();
    arm_repeat();
    const std::span<const pollfd> pipes = std::span(fds).subspan(2, first_bus - 2);
    for (auto& [name, seat] : seats_)
        if (SeatClipboard* clipboard = seat->clipboard())
            if (const std::optional<SeatClipboard::Pasted> pasted = clipboard->handle(pipes))
                program().paste(pasted->ticket, pasted_windows_1252(pasted->text));
    reader_.handle(std::span(fds).subspan(first_bus, count - first_bus));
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
    return (window_ && surface == window_->surface()) || (box_ && surface == box_->surface());
}

bool WaylandHost::key_pressed(Seat& seat, std::uint32_t keycode, bool repeat) {
    if (box_ && seat.keyboard_focus() == box_->surface()) {
        const KeyDown down = seat.keyboard().key_down(keycode, repeat);
        // Ctrl+C copies the box, as a Windows box's does; the box has no selection.
        if (down.action == KeyAction::key && down.key == Key::byte(3)) {
            copy(seat, SeatClipboard::Which::clipboard,
                 decode_utf8(box_copy_text(box_->box(), "\n")));
            return false;
        }
        if (const std::optional<BoxAnswer> answer = box_->press(down, repeat))
            answer_box(*answer);
        else
            reader_.box_focused(box_->focused());
        return BoxDialog::repeats(down);
    }
    if (!window_ || seat.keyboard_focus() != window_->surface()) return false;
    LATENCY_PROBE(key_event);
    const KeyDown down = seat.keyboard().key_down(keycode, repeat);
    const KeyAction own = hand_over(program(), down);
    carry_out(seat, own);
    return down.action != KeyAction::pause && down.action != KeyAction::ctrl_break &&
           own == KeyAction::nothing;
}

void WaylandHost::carry_out(Seat& seat, KeyAction action) {
    switch (action) {
        case KeyAction::full_screen:
            window_->toggle_full_screen();
            break;
        case KeyAction::paste:
            paste(seat, SeatClipboard::Which::clipboard);
            break;
        case KeyAction::copy:
            if (const std::optional<Selection>& selected = view_.selection())
                copy(seat, SeatClipboard::Which::clipboard,
                     copied_text(view_.published(), *selected, windows_1252_page(), U"\n"));
            break;
        default:
            break;
    }
}

void WaylandHost::paste(Seat& seat, SeatClipboard::Which which) {
    // The answer it goes into is the one being read now, whenever the text comes.
    SeatClipboard* clipboard = seat.clipboard();
    const std::uint64_t ticket = program().paste_ticket();
    if (clipboard && clipboard->has(which) && ticket != 0) clipboard->ask(which, ticket);
}

void WaylandHost::copy(Seat& seat, SeatClipboard::Which which, std::u32string text) {
    SeatClipboard* clipboard = seat.clipboard();
    if (clipboard && clipboard->has(which))
        clipboard->offer(which, std::move(text), seat.input_serial());
}

std::optional<CellPoint> WaylandHost::cell_under(double x, double y) const {
    const std::optional<PicturePoint> at = window_->point(x, y);
    if (!at) return std::nullopt;
    return CellPoint{at->y / cell_height + 1, at->x / cell_width + 1};
}

void WaylandHost::keyboard_entered(Seat&, wl_surface* surface) {
    if (box_ && surface == box_->surface())
        reader_.keyboard_at(linux_hosts::Accessibility::Keyboard::box);
    else if (window_ && surface == window_->surface())
        reader_.keyboard_at(linux_hosts::Accessibility::Keyboard::main_window);
}

void WaylandHost::keyboard_left(Seat&, wl_surface*) {
    reader_.keyboard_at(linux_hosts::Accessibility::Keyboard::none);
}

Toplevel* WaylandHost::window_of(wl_surface* surface) {
    if (window_ && surface == window_->surface()) return window_.get();
    if (box_ && surface == box_->surface()) return &box_->window();
    return nullptr;
}

void WaylandHost::pointer_moved(Seat&, wl_surface* surface, double x, double y) {
    if (Toplevel* window = window_of(surface)) window->pointer_moved(x, y);
    if (!selecting_ || !window_ || surface != window_->surface()) return;
    if (const std::optional<CellPoint> cell = cell_under(x, y)) {
        view_.drag(*cell);
    }
}

void WaylandHost::pointer_left(Seat&, wl_surface* surface) {
    if (Toplevel* window = window_of(surface)) window->pointer_left();
}

void WaylandHost::pointer_button(Seat& seat, wl_surface* surface, double x, double y,
                                 PointerButton button, bool pressed, std::uint32_t serial,
                                 std::uint32_t time) {
    Toplevel* window = window_of(surface);
    if (!window || window->pointer_button(seat.seat(), serial, button, pressed, x, y)) return;
    if (window == window_.get()) {
        // Below the bar, the left button selects and the middle one pastes the selection.
        const std::optional<CellPoint> cell = cell_under(x, y);
        if (button == PointerButton::middle && !pressed) {
            paste(seat, SeatClipboard::Which::primary);
        } else if (button == PointerButton::left && pressed && cell) {
            selecting_ = true;
            view_.press(*cell, PointerSelection::Time(time));
        } else if (button == PointerButton::left && !pressed && selecting_) {
            selecting_ = false;
            const PointerSelection::Made made =
                cell ? view_.release(*cell) : PointerSelection::Made::nothing;
            if (made == PointerSelection::Made::selected)
                copy(
                    seat, SeatClipboard::Which::primary,
                    copied_text(view_.published(), *view_.selection(), windows_1252_page(), U"\n"));
        }
        return;
    }
    // Below its bar, the box answers a click (the left button's release) on one of its buttons.
    if (!box_ || surface != box_->surface() || button != PointerButton::left || pressed) return;
    if (const std::optional<BoxAnswer> answer = box_->click(x, y)) answer_box(*answer);
}

bool WaylandHost::take_screen() {
    return loop_.take_screen_news() && view_.take(program(), loop_.now());
}

void WaylandHost::paint() {
    const WindowView::Time now = loop_.now();
    // The window keeps the cells it was given until a buffer can take them: what is painted
    // into its picture counts as shown.
    const BlinkPhase phase = view_.phase(now);
    if (const std::optional<CellArea> area = view_.due(phase)) {
        paint_cell_colours(view_.screen(), phase, *area, window_->picture(),
                           window_->picture_pitch());
        LATENCY_PROBE(cells_painted);
        window_->mark_changed(*area);
    }
    view_.mark_shown(phase);
    if (connected_) window_->show();
    LATENCY_PROBE(request_flushed);
}

void WaylandHost::take_box_request() {
    const std::optional<MessageBox> box = loop_.take_box_request();
    if (!box) return;
    // Without the compositor the box has nowhere to go: it is answered as if closed.
    if (!connected_) {
        loop_.answer_box(BoxDialog(*box).answer_on_close());
        return;
    }
    box_ = std::make_unique<BoxWindow>(*globals_, *box, window_->factor(), [this] {
        if (box_) answer_box(box_->answer_on_close());
    });
    reader_.box_shown(*box, box_->focused());
}

void WaylandHost::answer_box(BoxAnswer answer) {
    if (box_) {
        for (auto& [name, seat] : seats_) seat->forget(box_->surface());
        // Not destroyed inside the event that answered it: a surface destroyed while its
        // events are being handled was seen never to be freed.
        closed_box_ = std::move(box_);
        reader_.box_gone();
    }
    loop_.answer_box(answer);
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
