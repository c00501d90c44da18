// SPDX-License-Identifier: GPL-2.0-or-later
// The X11 host: the window, its picture, its keys and its message boxes, on the main thread,
// through XCB with nothing between. What both Linux hosts do alike is the window core's; this
// turns X events into its entries and does what only X11 does.
#include <xcb/shm.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "console/hosts/linux/window_core.h"
#include "console/hosts/linux/window_systems.h"
#include "console/hosts/x11/box_window.h"
#include "console/hosts/x11/main_window.h"
#include "console/hosts/x11/selections.h"
#include "console/hosts/x11/window_hints.h"
#include "console/hosts/x11/window_pixels.h"
#include "console/hosts/x11/x11_connection.h"
#include "console/hosts/x11/x11_keyboard.h"
#include "console/latency_probe.h"
#include "console/model/geometry.h"
#include "console/model/window_view.h"

namespace console {

namespace {

using linux_hosts::Button;
using linux_hosts::Clip;
using linux_hosts::InputOrigin;
using linux_hosts::Target;
using linux_hosts::WindowPoint;

class X11Host final : private linux_hosts::WindowPort {
public:
    explicit X11Host(std::unique_ptr<x11::Connection> connection);
    ~X11Host() { core_.close(); }
    X11Host(const X11Host&) = delete;
    X11Host& operator=(const X11Host&) = delete;

    // False, with the reason in `why`, when the window cannot be opened.
    bool open(std::string& why);
    int run(const Program& program) { return core_.run(program); }

private:
    using Handler = void (X11Host::*)(const xcb_generic_event_t&);
    static const std::array<Handler, XCB_GE_GENERIC> handlers;

    // What the window core asks of X11.
    std::size_t watch(std::span<pollfd> into) override;
    std::optional<std::chrono::nanoseconds> timeout() const override;
    void handle(std::span<const pollfd> watched) override;
    void paint(WindowView& view, WindowView::Time now) override;
    void toggle_full_screen() override { window_->toggle_full_screen(); }
    void ask_paste(Clip which, std::uint64_t ticket, const InputOrigin& origin) override {
        selections_->ask(atom_of(which), ticket, origin.time);
    }
    void offer_copy(Clip which, std::u32string text, const InputOrigin& origin) override {
        selections_->own(atom_of(which), std::move(text), origin.time);
    }
    std::unique_ptr<linux_hosts::BoxWindow> open_box(const MessageBox& box) override;
    void box_answered(linux_hosts::BoxWindow& box) override;
    // The server repeats keys itself, each repeat a press the registry hears again.
    void key_taken(const InputOrigin&, std::int32_t) override {}
    void paint_picture(WindowView& view, WindowView::Time now);

    void take_events(xcb_generic_event_t* first);
    void dispatch(const xcb_generic_event_t& event);
    void key_press(const xcb_generic_event_t& event);
    void key_release(const xcb_generic_event_t& event);
    void button_press(const xcb_generic_event_t& event);
    void motion_notify(const xcb_generic_event_t& event);
    void button_release(const xcb_generic_event_t& event);
    void selection_request(const xcb_generic_event_t& event);
    void selection_clear(const xcb_generic_event_t& event);
    void selection_notify(const xcb_generic_event_t& event);
    void focus_in(const xcb_generic_event_t& event);
    void focus_out(const xcb_generic_event_t& event);
    void expose(const xcb_generic_event_t& event);
    void map_notify(const xcb_generic_event_t& event);
    void reparent_notify(const xcb_generic_event_t& event);
    void configure_notify(const xcb_generic_event_t& event);
    void property_notify(const xcb_generic_event_t& event);
    void client_message(const xcb_generic_event_t& event);
    void shm_completion(const xcb_generic_event_t& event);

    void connection_lost();
    xcb_atom_t atom_of(Clip which) const {
        return which == Clip::clipboard ? connection_->atoms().clipboard
                                        : static_cast<xcb_atom_t>(XCB_ATOM_PRIMARY);
    }
    // The window an event is aimed at: the main window, the box's, or another (none).
    std::optional<Target> target_of(xcb_window_t window) const;
    // A point of a window, with where its picture is.
    WindowPoint point(Target target, int x, int y) const;
    void deliver(const std::optional<x11::Selections::Pasted>& pasted);
    // Where the window is, for a screen reader's extents.
    void tell_reader_where();

    std::unique_ptr<x11::Connection> connection_;
    x11::X11Keyboard keyboard_;
    std::unique_ptr<x11::MainWindow> window_;
    std::unique_ptr<x11::WindowPixels> pixels_;
    std::unique_ptr<x11::Selections> selections_;
    x11::BoxWindow* box_ = nullptr;  // The core's box while it is open.
    // An event read already before the sleep.
    struct FreeEvent {
        void operator()(xcb_generic_event_t* event) const { std::free(event); }
    };
    std::unique_ptr<xcb_generic_event_t, FreeEvent> queued_;
    bool lost_ = false;
    // Where the picture is enlarged (a high density, full screen), it is painted here first.
    std::unique_ptr<Picture> enlarged_from_;
    linux_hosts::WindowCore core_{*this};
};

// One small function per event of the core protocol, by its code.
const std::array<X11Host::Handler, XCB_GE_GENERIC> X11Host::handlers = [] {
    std::array<Handler, XCB_GE_GENERIC> table{};
    table[XCB_KEY_PRESS] = &X11Host::key_press;
    table[XCB_KEY_RELEASE] = &X11Host::key_release;
    table[XCB_BUTTON_PRESS] = &X11Host::button_press;
    table[XCB_MOTION_NOTIFY] = &X11Host::motion_notify;
    table[XCB_BUTTON_RELEASE] = &X11Host::button_release;
    table[XCB_SELECTION_REQUEST] = &X11Host::selection_request;
    table[XCB_SELECTION_CLEAR] = &X11Host::selection_clear;
    table[XCB_SELECTION_NOTIFY] = &X11Host::selection_notify;
    table[XCB_FOCUS_IN] = &X11Host::focus_in;
    table[XCB_FOCUS_OUT] = &X11Host::focus_out;
    table[XCB_EXPOSE] = &X11Host::expose;
    table[XCB_MAP_NOTIFY] = &X11Host::map_notify;
    table[XCB_REPARENT_NOTIFY] = &X11Host::reparent_notify;
    table[XCB_CONFIGURE_NOTIFY] = &X11Host::configure_notify;
    table[XCB_PROPERTY_NOTIFY] = &X11Host::property_notify;
    table[XCB_CLIENT_MESSAGE] = &X11Host::client_message;
    return table;
}();

X11Host::X11Host(std::unique_ptr<x11::Connection> connection)
    : connection_(std::move(connection)),
      keyboard_(xkb::compose_locale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"),
                                    std::getenv("LANG"))) {}

bool X11Host::open(std::string& why) {
    if (!core_.open(why)) return false;
    // The keymap and the keyboard's state are read, and their changes asked for, before any
    // key can come: a key pressed earlier would be read in a state that has moved on since.
    if (!keyboard_.start(connection_->xcb())) {
        why = "the X server's keyboard cannot be read (XKB)";
        return false;
    }
    window_ = std::make_unique<x11::MainWindow>(*connection_, connection_->density_factor());
    pixels_ = std::make_unique<x11::WindowPixels>(*connection_, window_->id());
    selections_ = std::make_unique<x11::Selections>(*connection_, window_->id());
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

std::size_t X11Host::watch(std::span<pollfd> into) {
    // A lost connection leaves nothing to wait for on it.
    xcb_connection_t* c = connection_->xcb();
    if (!lost_) {
        xcb_flush(c);
        // Events read from the connection while waiting for a reply are not news to poll(2):
        // they are taken at once.
        queued_.reset(xcb_poll_for_queued_event(c));
    }
    into[0] = {lost_ ? -1 : xcb_get_file_descriptor(c), POLLIN, 0};
    return 1;
}

std::optional<std::chrono::nanoseconds> X11Host::timeout() const {
    if (queued_) return std::chrono::nanoseconds{0};
    // A paste whose owner has sent nothing for too long is given up.
    if (const auto deadline = selections_->deadline())
        return std::max<std::chrono::nanoseconds>(*deadline - x11::Selections::Clock::now(),
                                                  std::chrono::nanoseconds{0});
    return std::nullopt;
}

void X11Host::handle(std::span<const pollfd> watched) {
    selections_->expire(x11::Selections::Clock::now());
    if (lost_) return;
    // The events read already, or one read of the connection and the events it brought.
    xcb_connection_t* c = connection_->xcb();
    if (queued_)
        take_events(queued_.release());
    else if (watched[0].revents)
        take_events(xcb_poll_for_event(c));
    if (connection_->lost()) connection_lost();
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

std::optional<Target> X11Host::target_of(xcb_window_t window) const {
    if (box_ && box_->id() == window) return Target::box;
    if (window == window_->id()) return Target::main_window;
    return std::nullopt;
}

WindowPoint X11Host::point(Target target, int x, int y) const {
    if (target == Target::box) return {{box_ ? box_->factor() : 1, 0, 0}, x, y};
    return {fitted(pixels_->width(), pixels_->height()), x, y};
}

void X11Host::key_press(const xcb_generic_event_t& event) {
    LATENCY_PROBE(key_event);
    const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
    const std::optional<Target> target = target_of(key.event);
    const linux_hosts::DeviceEvent heard = keyboard_.device_event(key.detail, true, key.time);
    const KeyDown down = keyboard_.press(key.detail);
    if (target) core_.key_pressed(*target, down, false, {key.time}, heard);
}

void X11Host::key_release(const xcb_generic_event_t& event) {
    const auto& key = reinterpret_cast<const xcb_key_release_event_t&>(event);
    const linux_hosts::DeviceEvent heard = keyboard_.device_event(key.detail, false, key.time);
    keyboard_.release(key.detail);
    if (target_of(key.event)) core_.key_released(heard);
}

void X11Host::button_press(const xcb_generic_event_t& event) {
    const auto& button = reinterpret_cast<const xcb_button_press_event_t&>(event);
    if (button.event != window_->id() || button.detail != XCB_BUTTON_INDEX_1) return;
    core_.button(Target::main_window, Button::left, true,
                 point(Target::main_window, button.event_x, button.event_y), {button.time});
}

void X11Host::motion_notify(const xcb_generic_event_t& event) {
    const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
    if (motion.event != window_->id()) return;
    core_.pointer_moved(point(Target::main_window, motion.event_x, motion.event_y));
}

void X11Host::button_release(const xcb_generic_event_t& event) {
    const auto& button = reinterpret_cast<const xcb_button_release_event_t&>(event);
    const std::optional<Target> target = target_of(button.event);
    if (!target) return;
    const Button which = button.detail == XCB_BUTTON_INDEX_1   ? Button::left
                         : button.detail == XCB_BUTTON_INDEX_2 ? Button::middle
                                                               : Button::other;
    core_.button(*target, which, false, point(*target, button.event_x, button.event_y),
                 {button.time});
}

void X11Host::selection_request(const xcb_generic_event_t& event) {
    selections_->answer(reinterpret_cast<const xcb_selection_request_event_t&>(event));
}

void X11Host::selection_clear(const xcb_generic_event_t& event) {
    if (selections_->lost(reinterpret_cast<const xcb_selection_clear_event_t&>(event)))
        core_.selection_taken();
}

void X11Host::selection_notify(const xcb_generic_event_t& event) {
    deliver(selections_->notified(reinterpret_cast<const xcb_selection_notify_event_t&>(event)));
}

void X11Host::deliver(const std::optional<x11::Selections::Pasted>& pasted) {
    if (pasted) core_.pasted(pasted->ticket, pasted->text);
}

void X11Host::focus_in(const xcb_generic_event_t& event) {
    const auto& focus = reinterpret_cast<const xcb_focus_in_event_t&>(event);
    if (focus.mode != XCB_NOTIFY_MODE_NORMAL && focus.mode != XCB_NOTIFY_MODE_WHILE_GRABBED) return;
    if (const std::optional<Target> target = target_of(focus.event)) core_.keyboard_at(*target);
}

void X11Host::focus_out(const xcb_generic_event_t& event) {
    // A grab's focus changes (a window manager's key binding) leave the keys where they are.
    const auto& focus = reinterpret_cast<const xcb_focus_out_event_t&>(event);
    if (focus.mode == XCB_NOTIFY_MODE_NORMAL || focus.mode == XCB_NOTIFY_MODE_WHILE_GRABBED) {
        keyboard_.focus_lost();
        if (focus.detail != XCB_NOTIFY_DETAIL_INFERIOR) core_.keyboard_at(std::nullopt);
    }
}

void X11Host::expose(const xcb_generic_event_t& event) {
    const auto& exposed = reinterpret_cast<const xcb_expose_event_t&>(event);
    if (exposed.count != 0) return;  // More of the same exposure follow.
    const std::optional<Target> target = target_of(exposed.window);
    if (target == Target::box)
        box_->exposed();
    else if (target == Target::main_window)
        core_.pixels_lost();
}

void X11Host::map_notify(const xcb_generic_event_t& event) {
    const auto& mapped = reinterpret_cast<const xcb_map_notify_event_t&>(event);
    const std::optional<Target> target = target_of(mapped.window);
    if (target == Target::box) {
        box_->mapped();
    } else if (target == Target::main_window) {
        window_->mapped();
        core_.pixels_lost();
        tell_reader_where();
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
    core_.pixels_lost();
    tell_reader_where();
}

void X11Host::tell_reader_where() {
    core_.placed(fitted(pixels_->width(), pixels_->height()),
                 connection_->on_screen(window_->id(), window_->width(), window_->height()));
}

void X11Host::property_notify(const xcb_generic_event_t& event) {
    const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    if (property.window != window_->id()) return;
    if (property.atom == connection_->atoms().net_wm_state)
        window_->state_changed();
    else
        deliver(selections_->property_changed(property));
}

void X11Host::client_message(const xcb_generic_event_t& event) {
    const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
    const x11::Atoms& atoms = connection_->atoms();
    if (message.type != atoms.wm_protocols || message.data.data32[0] != atoms.wm_delete_window)
        return;
    // The window manager's close (its button, Alt+F4 where it binds that) comes this way.
    if (const std::optional<Target> target = target_of(message.window))
        core_.close_requested(*target);
}

void X11Host::shm_completion(const xcb_generic_event_t& event) {
    const auto& completion = reinterpret_cast<const xcb_shm_completion_event_t&>(event);
    const std::optional<Target> target = target_of(completion.drawable);
    if (target == Target::box)
        box_->pixels().completed();
    else if (target == Target::main_window)
        pixels_->completed();
}

void X11Host::connection_lost() {
    lost_ = true;
    std::fprintf(stderr, "The connection to the X server was lost; the program ends\n");
    core_.window_system_lost();
}

std::unique_ptr<linux_hosts::BoxWindow> X11Host::open_box(const MessageBox& box) {
    if (lost_) return nullptr;
    const Rect on_screen =
        connection_->on_screen(window_->id(), window_->width(), window_->height());
    const Rect monitor = x11::monitor_of(connection_->monitors(), on_screen).value_or(Rect{});
    auto window = std::make_unique<x11::BoxWindow>(*connection_, box, window_->factor(), monitor);
    box_ = window.get();
    return window;
}

void X11Host::box_answered(linux_hosts::BoxWindow&) {
    box_ = nullptr;
    // The keyboard goes back to the main window, as when a Windows box closes.
    if (!lost_) x11::give_focus(*connection_, window_->id());
}

void X11Host::paint(WindowView& view, WindowView::Time now) {
    if (lost_) return;
    if (box_) box_->paint();
    paint_picture(view, now);
    // The compose table waits until the window shows its first picture, which comes sooner;
    // the first character key reads it otherwise.
    if (!view.whole_due()) keyboard_.load_compose();
}

void X11Host::paint_picture(WindowView& view, WindowView::Time now) {
    if (pixels_->busy() || !pixels_->pixels()) return;
    const BlinkPhase phase = view.phase(now);
    const std::optional<CellArea> area = view.due(phase);
    if (!area) return;
    const int width = pixels_->width();
    const int height = pixels_->height();
    const Placement at = fitted(width, height);
    std::uint32_t* pixels = pixels_->pixels();
    const bool whole = view.whole_due();
    if (at == Placement{} && width >= picture_width && height >= picture_height) {
        // The window's pixels are the picture's: paint straight in.
        paint_cells(view.screen(), phase, *area, pixels, width);
    } else {
        if (!enlarged_from_) enlarged_from_ = std::make_unique<Picture>();
        paint_cells(view.screen(), phase, *area, enlarged_from_->data(), picture_width);
        if (whole) std::fill(pixels, pixels + static_cast<std::ptrdiff_t>(width) * height, 0);
        enlarge(enlarged_from_->data(), picture_width, cell_pixels(*area), at, pixels, width, width,
                height);
    }
    LATENCY_PROBE(cells_painted);
    pixels_->show(whole ? Rect{0, 0, width, height}
                        : placed(cell_pixels(*area), at, width, height));
    xcb_flush(connection_->xcb());
    LATENCY_PROBE(request_flushed);
    view.mark_shown(phase);
}

}  // namespace

std::optional<int> run_on_x11(const Program& program, std::string& why) {
    std::unique_ptr<x11::Connection> connection = x11::Connection::open(why);
    if (!connection) return std::nullopt;
    X11Host host(std::move(connection));
    if (!host.open(why)) return std::nullopt;
    return host.run(program);
}

}  // namespace console
