// SPDX-License-Identifier: GPL-2.0-or-later
// The X11 host: the window, its picture, its keys and its message boxes, on the main thread,
// through XCB with nothing between.
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

#include "console/host.h"
#include "console/hosts/linux/window_systems.h"
#include "console/hosts/x11/box_window.h"
#include "console/hosts/x11/main_window.h"
#include "console/hosts/x11/picture_layout.h"
#include "console/hosts/x11/window_hints.h"
#include "console/hosts/x11/window_pixels.h"
#include "console/hosts/x11/x11_connection.h"
#include "console/hosts/x11/x11_keyboard.h"
#include "console/latency_probe.h"
#include "console/model/blink.h"
#include "console/model/cell_changes.h"
#include "console/model/window_frame.h"
#include "console/runtime/console.h"

namespace console {

namespace {

using Clock = std::chrono::steady_clock;
using x11::Rect;

// A file descriptor, closed with its owner.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

class X11Host final : public Host {
public:
    X11Host(std::unique_ptr<x11::Connection> connection, int signal_fd);
    X11Host(const X11Host&) = delete;
    X11Host& operator=(const X11Host&) = delete;

    // False, with the reason in `why`, when the window cannot be opened.
    bool open(std::string& why);
    int run(const Program& program);

    void screen_changed() override {
        if (!paint_due_.exchange(true)) wake();
    }
    BoxAnswer show_message_box(const MessageBox& box) override;
    void program_ended() override {
        ended_ = true;
        wake();
    }

private:
    using Handler = void (X11Host::*)(const xcb_generic_event_t&);
    static const std::array<Handler, XCB_GE_GENERIC> handlers;

    void wake();
    void wait();
    void take_events(xcb_generic_event_t* first);
    void dispatch(const xcb_generic_event_t& event);
    void key_press(const xcb_generic_event_t& event);
    void key_release(const xcb_generic_event_t& event);
    void button_release(const xcb_generic_event_t& event);
    void focus_out(const xcb_generic_event_t& event);
    void expose(const xcb_generic_event_t& event);
    void map_notify(const xcb_generic_event_t& event);
    void reparent_notify(const xcb_generic_event_t& event);
    void configure_notify(const xcb_generic_event_t& event);
    void property_notify(const xcb_generic_event_t& event);
    void client_message(const xcb_generic_event_t& event);
    void shm_completion(const xcb_generic_event_t& event);

    void deliver(const KeyDown& down);
    void connection_lost();
    void open_box_if_asked();
    void answer_box(BoxAnswer answer);
    bool box_has(xcb_window_t window) const { return box_ && box_->id() == window; }
    void paint();
    int wait_ms() const;

    std::unique_ptr<x11::Connection> connection_;
    Fd wake_fd_;
    int signal_fd_;
    x11::X11Keyboard keyboard_;
    std::unique_ptr<x11::MainWindow> window_;
    std::unique_ptr<x11::WindowPixels> pixels_;
    std::unique_ptr<x11::BoxWindow> box_;
    bool lost_ = false;

    WindowSide* console_ = nullptr;
    std::atomic<bool> paint_due_{true};
    std::atomic<bool> ended_{false};

    // The program thread's message box: asked for, and answered by this thread.
    std::mutex box_mutex_;
    std::condition_variable box_answered_;
    const MessageBox* box_asked_ = nullptr;
    std::optional<BoxAnswer> box_answer_;

    // Where the picture is enlarged (a high density, full screen), it is painted here first.
    std::unique_ptr<Picture> enlarged_from_;
    TextScreen shown_;   // The screen as last published.
    WindowFrame frame_;  // What the window shows.
    std::uint64_t generation_ = 0;
    bool blinking_text_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point blink_epoch_ = start_;  // The cursor comes back on at every change.
};

// One small function per event of the core protocol, by its code.
const std::array<X11Host::Handler, XCB_GE_GENERIC> X11Host::handlers = [] {
    std::array<Handler, XCB_GE_GENERIC> table{};
    table[XCB_KEY_PRESS] = &X11Host::key_press;
    table[XCB_KEY_RELEASE] = &X11Host::key_release;
    table[XCB_BUTTON_RELEASE] = &X11Host::button_release;
    table[XCB_FOCUS_OUT] = &X11Host::focus_out;
    table[XCB_EXPOSE] = &X11Host::expose;
    table[XCB_MAP_NOTIFY] = &X11Host::map_notify;
    table[XCB_REPARENT_NOTIFY] = &X11Host::reparent_notify;
    table[XCB_CONFIGURE_NOTIFY] = &X11Host::configure_notify;
    table[XCB_PROPERTY_NOTIFY] = &X11Host::property_notify;
    table[XCB_CLIENT_MESSAGE] = &X11Host::client_message;
    return table;
}();

X11Host::X11Host(std::unique_ptr<x11::Connection> connection, int signal_fd)
    : connection_(std::move(connection)),
      wake_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      signal_fd_(signal_fd),
      keyboard_(xkb::compose_locale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"),
                                    std::getenv("LANG"))) {}

bool X11Host::open(std::string& why) {
    if (wake_fd_.get() < 0) {
        why = "no event file descriptor for the window thread";
        return false;
    }
    // The keymap and the keyboard's state are read, and their changes asked for, before any
    // key can come: a key pressed earlier would be read in a state that has moved on since.
    if (!keyboard_.start(connection_->xcb())) {
        why = "the X server's keyboard cannot be read (XKB)";
        return false;
    }
    window_ = std::make_unique<x11::MainWindow>(*connection_, connection_->density_factor());
    pixels_ = std::make_unique<x11::WindowPixels>(*connection_, window_->id());
    if (!pixels_->resize(window_->width(), window_->height())) {
        why = "no memory for the window's pixels";
        return false;
    }
    xcb_flush(connection_->xcb());
    if (connection_->lost()) {
        why = "the X server closed the connection";
        return false;
    }
    return true;
}

void X11Host::wake() {
    const std::uint64_t one = 1;
    // The counter only grows until the window thread reads it: a write cannot fail short of
    // 2^64 - 1 wake-ups in between.
    [[maybe_unused]] const auto written = ::write(wake_fd_.get(), &one, sizeof one);
}

int X11Host::run(const Program& program) {
    ProgramThread console(*this);
    console_ = &console.window();
    console.start(program);
    while (!ended_) {
        open_box_if_asked();
        paint();
        // The compose table waits until the window shows its first picture, which comes
        // sooner; the first character key reads it otherwise.
        if (!frame_.whole_due()) keyboard_.load_compose();
        if (ended_) break;
        wait();
    }
    console.join();
    return 0;
}

void X11Host::wait() {
    xcb_connection_t* c = connection_->xcb();
    if (!lost_) xcb_flush(c);
    // Events read from the connection while waiting for a reply are not news to poll(2).
    if (!lost_) {
        if (xcb_generic_event_t* queued = xcb_poll_for_queued_event(c)) {
            take_events(queued);
            return;
        }
    }
    // A lost connection leaves nothing to wait for on it.
    std::array<pollfd, 3> fds{{{lost_ ? -1 : xcb_get_file_descriptor(c), POLLIN, 0},
                               {wake_fd_.get(), POLLIN, 0},
                               {signal_fd_, POLLIN, 0}}};
    const int ready = ::poll(fds.data(), fds.size(), wait_ms());
    LATENCY_PROBE(window_awake);
    if (ready <= 0) return;
    if (fds[1].revents & POLLIN) {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(wake_fd_.get(), &count, sizeof count);
    }
    if (fds[2].revents & POLLIN) {
        signalfd_siginfo signal{};
        if (::read(signal_fd_, &signal, sizeof signal) == sizeof signal) console_->request_close();
    }
    // One read of the connection, then the events it brought.
    if (fds[0].revents) take_events(xcb_poll_for_event(c));
    if (!lost_ && connection_->lost()) connection_lost();
}

void X11Host::take_events(xcb_generic_event_t* first) {
    for (xcb_generic_event_t* event = first; event;
         event = xcb_poll_for_queued_event(connection_->xcb())) {
        dispatch(*event);
        std::free(event);
    }
}

void X11Host::dispatch(const xcb_generic_event_t& event) {
    const std::uint8_t type = event.response_type & 0x7F;
    if (type == keyboard_.event_base()) {
        keyboard_.xkb_event(event);
    } else if (connection_->has_shared_memory() && type == connection_->shm_completion_event()) {
        shm_completion(event);
    } else if (type < handlers.size() && handlers[type]) {
        (this->*handlers[type])(event);
    }
}

void X11Host::key_press(const xcb_generic_event_t& event) {
    LATENCY_PROBE(key_event);
    const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
    const KeyDown down = keyboard_.press(key.detail);
    if (box_has(key.event)) {
        if (const std::optional<BoxAnswer> answer = box_->press(down)) answer_box(*answer);
        return;
    }
    deliver(down);
}

void X11Host::key_release(const xcb_generic_event_t& event) {
    keyboard_.release(reinterpret_cast<const xcb_key_release_event_t&>(event).detail);
}

void X11Host::button_release(const xcb_generic_event_t& event) {
    const auto& button = reinterpret_cast<const xcb_button_release_event_t&>(event);
    if (button.detail != XCB_BUTTON_INDEX_1 || !box_has(button.event)) return;
    if (const std::optional<BoxAnswer> answer = box_->click(button.event_x, button.event_y))
        answer_box(*answer);
}

void X11Host::focus_out(const xcb_generic_event_t& event) {
    // A grab's focus changes (a window manager's key binding) leave the keys where they are.
    const auto& focus = reinterpret_cast<const xcb_focus_out_event_t&>(event);
    if (focus.mode == XCB_NOTIFY_MODE_NORMAL || focus.mode == XCB_NOTIFY_MODE_WHILE_GRABBED)
        keyboard_.focus_lost();
}

void X11Host::expose(const xcb_generic_event_t& event) {
    const auto& exposed = reinterpret_cast<const xcb_expose_event_t&>(event);
    if (exposed.count != 0) return;  // More of the same exposure follow.
    if (box_has(exposed.window))
        box_->exposed();
    else if (exposed.window == window_->id())
        frame_.mark_lost();
}

void X11Host::map_notify(const xcb_generic_event_t& event) {
    const auto& mapped = reinterpret_cast<const xcb_map_notify_event_t&>(event);
    if (box_has(mapped.window)) {
        box_->mapped();
    } else if (mapped.window == window_->id()) {
        window_->mapped();
        frame_.mark_lost();
    }
}

void X11Host::reparent_notify(const xcb_generic_event_t& event) {
    if (reinterpret_cast<const xcb_reparent_notify_event_t&>(event).window == window_->id())
        window_->reparented();
}

void X11Host::configure_notify(const xcb_generic_event_t& event) {
    const auto& configured = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
    if (configured.window != window_->id()) return;
    if (!window_->configured(configured.width, configured.height)) return;
    // Without memory for pixels of the new size the window stays black until the next size.
    pixels_->resize(configured.width, configured.height);
    frame_.mark_lost();
}

void X11Host::property_notify(const xcb_generic_event_t& event) {
    const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    if (property.window == window_->id() && property.atom == connection_->atoms().net_wm_state)
        window_->state_changed();
}

void X11Host::client_message(const xcb_generic_event_t& event) {
    const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
    const x11::Atoms& atoms = connection_->atoms();
    if (message.type != atoms.wm_protocols || message.data.data32[0] != atoms.wm_delete_window)
        return;
    // The window manager's close (its button, Alt+F4 where it binds that) comes this way.
    if (box_has(message.window))
        answer_box(box_->answer_on_close());
    else if (message.window == window_->id())
        console_->request_close();
}

void X11Host::shm_completion(const xcb_generic_event_t& event) {
    const auto& completion = reinterpret_cast<const xcb_shm_completion_event_t&>(event);
    if (box_has(completion.drawable))
        box_->pixels().completed();
    else if (completion.drawable == window_->id())
        pixels_->completed();
}

void X11Host::deliver(const KeyDown& down) {
    if (hand_over(*console_, down)) window_->toggle_full_screen();
}

void X11Host::connection_lost() {
    lost_ = true;
    std::fprintf(stderr, "The connection to the X server was lost; the program ends\n");
    console_->request_close();
    // A box that can no longer be shown is closed.
    if (box_) answer_box(box_->answer_on_close());
}

void X11Host::open_box_if_asked() {
    std::unique_lock<std::mutex> lock(box_mutex_);
    if (!box_asked_ || box_) return;
    if (lost_) {
        box_answer_ = BoxDialog(*box_asked_).answer_on_close();
        box_asked_ = nullptr;
        lock.unlock();
        box_answered_.notify_all();
        return;
    }
    const Rect on_screen =
        connection_->on_screen(window_->id(), window_->width(), window_->height());
    const Rect monitor =
        x11::monitor_of(connection_->monitors(), on_screen).value_or(Rect{0, 0, 0, 0});
    box_ = std::make_unique<x11::BoxWindow>(*connection_, *box_asked_, window_->factor(), monitor);
}

void X11Host::answer_box(BoxAnswer answer) {
    box_.reset();
    // The keyboard goes back to the main window, as when a Windows box closes.
    if (!lost_) x11::give_focus(*connection_, window_->id());
    {
        std::lock_guard<std::mutex> lock(box_mutex_);
        box_answer_ = answer;
        box_asked_ = nullptr;
    }
    box_answered_.notify_all();
}

BoxAnswer X11Host::show_message_box(const MessageBox& box) {
    std::unique_lock<std::mutex> lock(box_mutex_);
    box_answer_.reset();
    box_asked_ = &box;
    wake();
    box_answered_.wait(lock, [this] { return box_answer_.has_value(); });
    return *box_answer_;
}

int X11Host::wait_ms() const {
    // Nothing moves on a still screen: wake only for the cursor's or the text's next blink.
    const auto now = Clock::now();
    const std::optional<std::chrono::nanoseconds> next =
        until_next_blink(now - start_, now - blink_epoch_, frame_.cursor_shown(), blinking_text_);
    if (!next) return -1;
    return static_cast<int>(
        std::max<std::int64_t>(std::chrono::ceil<std::chrono::milliseconds>(*next).count(), 1));
}

void X11Host::paint() {
    if (paint_due_.exchange(false) && console_->published_screen(shown_, generation_)) {
        blink_epoch_ = Clock::now();
        blinking_text_ = has_blinking_text(shown_);
    }
    if (lost_) return;
    if (box_) box_->paint();
    if (pixels_->busy() || !pixels_->pixels()) return;
    const auto now = Clock::now();
    const BlinkPhase phase = blink_phase(now - start_, now - blink_epoch_);
    const std::optional<CellArea> area = frame_.due(shown_, phase);
    if (!area) return;
    const int width = pixels_->width();
    const int height = pixels_->height();
    const x11::PictureLayout layout = x11::picture_layout(width, height);
    std::uint32_t* pixels = pixels_->pixels();
    const bool whole = frame_.whole_due();
    if (layout == x11::PictureLayout{} && width >= picture_width && height >= picture_height) {
        // The window's pixels are the picture's: paint straight in.
        paint_cells(shown_, phase, *area, pixels, width);
    } else {
        if (!enlarged_from_) enlarged_from_ = std::make_unique<Picture>();
        paint_cells(shown_, phase, *area, enlarged_from_->data(), picture_width);
        if (whole) std::fill(pixels, pixels + static_cast<std::ptrdiff_t>(width) * height, 0);
        x11::enlarge_cells(enlarged_from_->data(), picture_width, *area, layout, pixels, width,
                           width, height);
    }
    LATENCY_PROBE(cells_painted);
    pixels_->show(whole ? Rect{0, 0, width, height}
                        : x11::cells_on_window(*area, layout, width, height));
    xcb_flush(connection_->xcb());
    LATENCY_PROBE(request_flushed);
    frame_.mark_shown(shown_, phase);
}

}  // namespace

std::optional<int> run_on_x11(const Program& program, std::string& why) {
    std::unique_ptr<x11::Connection> connection = x11::Connection::open(why);
    if (!connection) return std::nullopt;
    // SIGINT and SIGTERM are close requests, read by the window thread; blocked here, before
    // the program thread starts, so that no thread takes them the default way.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    const Fd signal_fd(::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK));
    X11Host host(std::move(connection), signal_fd.get());
    if (signal_fd.get() < 0 || !host.open(why)) {
        if (signal_fd.get() < 0) why = "no signal file descriptor for the window thread";
        std::fprintf(stderr, "The window cannot be opened: %s\n", why.c_str());
        return 1;
    }
    return host.run(program);
}

}  // namespace console
