// SPDX-License-Identifier: GPL-2.0-or-later
// The Wayland host: the window, its picture, its keys and the message box, on the main thread.
#include <libdecor.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <array>
#include <atomic>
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

#include "console/host.h"
#include "console/hosts/linux/keyboard.h"
#include "console/hosts/linux/window_systems.h"
#include "console/hosts/wayland/box_window.h"
#include "console/hosts/wayland/globals.h"
#include "console/hosts/wayland/seat.h"
#include "console/hosts/wayland/surface.h"
#include "console/latency_probe.h"
#include "console/model/blink.h"
#include "console/model/cell_changes.h"
#include "console/model/message_box.h"
#include "console/model/picture.h"
#include "console/model/window_frame.h"
#include "console/runtime/console.h"

namespace console {

namespace wayland {
namespace {

using Clock = std::chrono::steady_clock;

class WaylandHost final : public Host, private SeatListener {
public:
    explicit WaylandHost(wl_display* display) : display_(display) {}
    ~WaylandHost() override;
    WaylandHost(const WaylandHost&) = delete;
    WaylandHost& operator=(const WaylandHost&) = delete;

    // Binds the compositor's globals; false, with the reason, when the window cannot be shown.
    bool open(std::string& why);
    int run(const std::function<void(Console&)>& program);

    void screen_changed() override {
        if (!paint_due_.exchange(true)) wake();
    }
    BoxAnswer show_message_box(const MessageBox& box) override;
    void program_ended() override {
        ended_ = true;
        wake();
    }

private:
    // The seats' keyboards and pointers.
    void keyboard_entered(Seat&, wl_surface*) override {}
    void keyboard_left(Seat&, wl_surface*) override {}
    bool key_pressed(Seat& seat, std::uint32_t keycode, bool repeat) override;
    void clicked(Seat& seat, wl_surface* surface, double x, double y) override;
    bool owns(wl_surface* surface) const override;

    void wake();
    void wait(int timeout_ms);
    void read_wake_ups(const std::array<pollfd, 4>& fds);
    void connection_lost();
    void paint();
    int wait_ms() const;
    BlinkPhase phase(Clock::time_point now) const;
    void arm_repeat();
    void deliver(const KeyDown& down);

    void take_box_request();
    void answer_box(BoxAnswer answer);

    wl_display* display_;
    bool connected_ = true;
    std::unique_ptr<Globals> globals_;
    libdecor* decor_ = nullptr;
    std::unique_ptr<Toplevel> window_;
    std::map<std::uint32_t, std::unique_ptr<Seat>> seats_;
    int wake_fd_ = -1;
    int signal_fd_ = -1;
    int timer_fd_ = -1;
    std::optional<Clock::time_point> armed_;  // The repeat timer's deadline.

    WindowSide* console_ = nullptr;
    std::atomic<bool> paint_due_{true};
    std::atomic<bool> ended_{false};

    TextScreen shown_;   // The screen as last published.
    WindowFrame frame_;  // What the window's picture shows.
    std::uint64_t generation_ = 0;
    bool blinking_text_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point blink_epoch_ = start_;  // The cursor comes back on at every change.

    // The message box: asked for by the program thread, shown and answered on this one.
    BoxExchange boxes_;
    std::unique_ptr<BoxWindow> box_;
    std::unique_ptr<BoxWindow> closed_box_;  // Answered; destroyed after the events' handling.
};

libdecor_interface decor_interface = {
    [](libdecor*, libdecor_error, const char* message) {
        std::fprintf(stderr, "The window's frame failed: %s\n", message);
    },
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

WaylandHost::~WaylandHost() {
    box_.reset();
    window_.reset();
    if (decor_) libdecor_unref(decor_);
    globals_.reset();
    seats_.clear();
    for (const int fd : {wake_fd_, signal_fd_, timer_fd_})
        if (fd >= 0) ::close(fd);
    wl_display_disconnect(display_);
}

bool WaylandHost::open(std::string& why) {
    Globals::Callbacks callbacks;
    callbacks.seat_added = [this](std::uint32_t name, wl_seat* seat) {
        SeatListener& listener = *this;
        seats_[name] = std::make_unique<Seat>(seat, *globals_, listener);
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
    decor_ = libdecor_new(display_, &decor_interface);
    if (!decor_) {
        why = "libdecor could not be started";
        return false;
    }
    wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    timer_fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    signal_fd_ = ::signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK);
    if (wake_fd_ < 0 || timer_fd_ < 0 || signal_fd_ < 0) {
        why = std::string("the window's wake-ups could not be made: ") + std::strerror(errno);
        return false;
    }
    return true;
}

int WaylandHost::run(const std::function<void(Console&)>& program) {
    // SIGINT and SIGTERM are read from the signal descriptor as close requests: blocked before
    // the program thread starts, so that it inherits the mask and never takes them.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    ProgramThread console(*this);
    console_ = &console.window();
    console.start(program);
    Toplevel::Events events;
    events.close = [this] { console_->request_close(); };
    events.factor_changed = [this] {
        if (box_) box_->window().set_factor(window_->factor());
    };
    window_ =
        std::make_unique<Toplevel>(*globals_, decor_, Toplevel::Kind::window, "Untitled",
                                   screen_columns, screen_rows, std::nullopt, std::move(events));
    while (!ended_) {
        take_box_request();
        paint();
        wait(wait_ms());
        closed_box_.reset();
        LATENCY_PROBE(window_awake);
    }
    console.join();
    return 0;
}

void WaylandHost::wake() {
    const std::uint64_t one = 1;
    // The counter only grows until the window thread reads it: a write cannot fail short of
    // 2^64 - 1 wake-ups in between.
    [[maybe_unused]] const auto written = ::write(wake_fd_, &one, sizeof one);
}

void WaylandHost::connection_lost() {
    if (!connected_) return;
    connected_ = false;
    const int error = wl_display_get_error(display_);
    std::fprintf(stderr, "The connection to the Wayland compositor was lost: %s\n",
                 std::strerror(error ? error : errno));
    console_->request_close();
    // The box can no longer be answered: it went with its window, as when it is closed.
    if (box_) answer_box(box_->answer_on_close());
}

void WaylandHost::wait(int timeout_ms) {
    std::array<pollfd, 4> fds{
        {{-1, POLLIN, 0}, {wake_fd_, POLLIN, 0}, {signal_fd_, POLLIN, 0}, {timer_fd_, POLLIN, 0}}};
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
    const int ready = ::poll(fds.data(), fds.size(), timeout_ms);
    if (reading) {
        if (ready > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP))) {
            if (wl_display_read_events(display_) < 0) connection_lost();
        } else {
            wl_display_cancel_read(display_);
        }
        if (connected_ && wl_display_dispatch_pending(display_) < 0) connection_lost();
        if (connected_ && (fds[0].revents & POLLOUT) && wl_display_flush(display_) < 0 &&
            errno != EAGAIN)
            connection_lost();
    }
    if (ready > 0) read_wake_ups(fds);
    arm_repeat();
}

void WaylandHost::read_wake_ups(const std::array<pollfd, 4>& fds) {
    if (fds[1].revents & POLLIN) {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto got = ::read(wake_fd_, &count, sizeof count);
    }
    if (fds[2].revents & POLLIN) {
        // SIGINT and SIGTERM ask the program to end, as the close button does.
        signalfd_siginfo info{};
        while (::read(signal_fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
            console_->request_close();
    }
    if (fds[3].revents & POLLIN) {
        std::uint64_t expirations = 0;
        [[maybe_unused]] const auto got = ::read(timer_fd_, &expirations, sizeof expirations);
        armed_.reset();
        const auto now = Clock::now();
        for (auto& [name, seat] : seats_) seat->repeat_due(now);
    }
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
    ::timerfd_settime(timer_fd_, TFD_TIMER_ABSTIME, &when, nullptr);
}

bool WaylandHost::owns(wl_surface* surface) const {
    return (window_ && surface == window_->surface()) || (box_ && surface == box_->surface());
}

bool WaylandHost::key_pressed(Seat& seat, std::uint32_t keycode, bool repeat) {
    if (box_ && seat.keyboard_focus() == box_->surface()) {
        const KeyDown down = seat.keyboard().key_down(keycode, repeat);
        if (const std::optional<BoxAnswer> answer = box_->press(down, repeat)) answer_box(*answer);
        return BoxDialog::repeats(down);
    }
    if (!window_ || seat.keyboard_focus() != window_->surface()) return false;
    LATENCY_PROBE(key_event);
    const KeyDown down = seat.keyboard().key_down(keycode, repeat);
    deliver(down);
    return down.action != KeyAction::pause && down.action != KeyAction::ctrl_break &&
           down.action != KeyAction::full_screen;
}

void WaylandHost::deliver(const KeyDown& down) {
    if (hand_over(*console_, down)) window_->toggle_full_screen();
}

void WaylandHost::clicked(Seat&, wl_surface* surface, double x, double y) {
    if (!box_ || surface != box_->surface()) return;
    if (const std::optional<BoxAnswer> answer = box_->click(x, y)) answer_box(*answer);
}

BlinkPhase WaylandHost::phase(Clock::time_point now) const {
    return blink_phase(now - start_, now - blink_epoch_);
}

int WaylandHost::wait_ms() const {
    // Nothing moves on a still screen: wake only for the cursor's or the text's next blink.
    const auto now = Clock::now();
    const std::optional<std::chrono::nanoseconds> next =
        until_next_blink(now - start_, now - blink_epoch_, frame_.cursor_shown(), blinking_text_);
    if (!next) return -1;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*next).count();
    return static_cast<int>(std::max<std::int64_t>(ms, 1));
}

void WaylandHost::paint() {
    if (paint_due_.exchange(false) && console_->published_screen(shown_, generation_)) {
        blink_epoch_ = Clock::now();
        blinking_text_ = has_blinking_text(shown_);
    }
    const BlinkPhase now = phase(Clock::now());
    if (const std::optional<CellArea> area = frame_.due(shown_, now)) {
        paint_cells(shown_, now, *area, window_->picture(), window_->picture_pitch());
        LATENCY_PROBE(cells_painted);
        window_->changed(*area);
    }
    frame_.mark_shown(shown_, now);
    if (connected_) window_->show();
    LATENCY_PROBE(request_flushed);
}

BoxAnswer WaylandHost::show_message_box(const MessageBox& box) {
    return boxes_.ask(box, [this] { wake(); });
}

void WaylandHost::take_box_request() {
    const std::optional<MessageBox> box = boxes_.take();
    if (!box) return;
    // Without the compositor the box has nowhere to go: it is answered as if closed.
    if (!connected_) {
        boxes_.answer(BoxDialog(*box).answer_on_close());
        return;
    }
    box_ = std::make_unique<BoxWindow>(*globals_, decor_, *box, window_->factor(), [this] {
        if (box_) answer_box(box_->answer_on_close());
    });
}

void WaylandHost::answer_box(BoxAnswer answer) {
    if (box_) {
        for (auto& [name, seat] : seats_) seat->forget(box_->surface());
        // Not destroyed inside the event that answered it: a surface destroyed while its
        // events are being handled was seen never to be freed.
        closed_box_ = std::move(box_);
    }
    boxes_.answer(answer);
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
