// SPDX-License-Identifier: GPL-2.0-or-later
// The X11 host: the window, its picture, its keys and its message boxes, on the main thread,
// through XCB with nothing between.
#include <xcb/shm.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "console/hosts/linux/accessibility.h"
#include "console/hosts/linux/event_loop.h"
#include "console/hosts/linux/window_systems.h"
#include "console/hosts/x11/box_window.h"
#include "console/hosts/x11/main_window.h"
#include "console/hosts/x11/selections.h"
#include "console/hosts/x11/window_hints.h"
#include "console/hosts/x11/window_pixels.h"
#include "console/hosts/x11/x11_connection.h"
#include "console/hosts/x11/x11_keyboard.h"
#include "console/latency_probe.h"
#include "console/model/code_page.h"
#include "console/model/geometry.h"
#include "console/model/paste_text.h"
#include "console/model/screen_text.h"
#include "console/model/selection.h"
#include "console/model/window_view.h"
#include "console/start_program.h"

namespace console {

namespace {

class X11Host {
public:
    explicit X11Host(std::unique_ptr<x11::Connection> connection);
    X11Host(const X11Host&) = delete;
    X11Host& operator=(const X11Host&) = delete;

    // False, with the reason in `why`, when the window cannot be opened.
    bool open(std::string& why);
    int run(const Program& program);

private:
    using Handler = void (X11Host::*)(const xcb_generic_event_t&);
    static const std::array<Handler, XCB_GE_GENERIC> handlers;

    void wait();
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
    // The cell under a point of the main window, the nearest one for a point outside the
    // picture while a drag goes on.
    std::optional<CellPoint> cell_under(int x, int y, bool nearest) const;
    void carry_out(KeyAction action, xcb_timestamp_t time);
    void paste(xcb_atom_t selection, xcb_timestamp_t time);
    void deliver(const std::optional<x11::Selections::Pasted>& pasted);
    // Where the window is, for a screen reader's extents.
    void tell_reader_where();
    void open_box_if_asked();
    void answer_box(BoxAnswer answer);
    bool box_has(xcb_window_t window) const { return box_ && box_->id() == window; }
    // Takes a newly published screen; true when one came.
    bool take_screen();
    void paint();
    WindowSide& program() { return running_->window(); }

    std::unique_ptr<x11::Connection> connection_;
    linux_hosts::EventLoop loop_;
    x11::X11Keyboard keyboard_;
    std::unique_ptr<x11::MainWindow> window_;
    std::unique_ptr<x11::WindowPixels> pixels_;
    std::unique_ptr<x11::BoxWindow> box_;
    std::unique_ptr<x11::Selections> selections_;
    linux_hosts::Accessibility reader_;
    bool lost_ = false;

    WindowView view_;
    // Where the picture is enlarged (a high density, full screen), it is painted here first.
    std::unique_ptr<Picture> enlarged_from_;
    // Last, so that the program thread ends before what it talks to goes.
    std::unique_ptr<RunningProgram> running_;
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
      keyboard_(
          xkb::compose_locale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"))),
      reader_({[this](int button) {
          if (box_) answer_box(box_->answer_of(button));
      }}) {}

bool X11Host::open(std::string& why) {
    if (!loop_.open(why)) return false;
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

int X11Host::run(const Program& program) {
    running_ = start_program(loop_, program);
    while (!loop_.ended()) {
        open_box_if_asked();
        const bool news = take_screen();
        paint();
        // A reader hears of a new screen once its pixels are on their way: it never delays an
        // echo.
        if (news) reader_.screen_shown(view_.published());
        // The compose table waits until the window shows its first picture, which comes
        // sooner; the first character key reads it otherwise.
        if (!view_.whole_due()) keyboard_.load_compose();
        if (loop_.ended()) break;
        wait();
    }
    running_->join();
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
    // A lost connection leaves nothing to wait for on it. The sleep ends for the next blink,
    // for a paste whose owner has sent nothing for too long, or for the reader's buses.
    std::array<pollfd, 3> watched{{{lost_ ? -1 : xcb_get_file_descriptor(c), POLLIN, 0}}};
    const std::size_t buses = reader_.watch(std::span(watched).subspan(1));
    std::optional<std::chrono::nanoseconds> timeout = view_.until_next_blink(loop_.now());
    const auto sooner = [&timeout](std::optional<std::chrono::nanoseconds> other) {
        if (other && (!timeout || *other < *timeout)) timeout = other;
    };
    if (const auto deadline = selections_->deadline())
        sooner(std::max<std::chrono::nanoseconds>(*deadline - x11::Selections::Clock::now(),
                                                  std::chrono::nanoseconds{0}));
    sooner(reader_.timeout());
    if (loop_.sleep(std::span(watched).first(1 + buses), timeout)) program().request_close();
    selections_->expire(x11::Selections::Clock::now());
    reader_.handle(std::span(watched).subspan(1, buses));
    // One read of the connection, then the events it brought.
    if (watched[0].revents) take_events(xcb_poll_for_event(c));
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
        // Ctrl+C copies the box, as a Windows box's does; the box has no selection.
        if (down.action == KeyAction::key && down.key == Key::byte(3))
            selections_->own(connection_->atoms().clipboard, box_->copy_text(), key.time);
        else if (const std::optional<BoxAnswer> answer = box_->press(down))
            answer_box(*answer);
        else
            reader_.box_focused(box_->focused());
        return;
    }
    carry_out(hand_over(program(), down), key.time);
}

void X11Host::carry_out(KeyAction action, xcb_timestamp_t time) {
    switch (action) {
        case KeyAction::full_screen:
            window_->toggle_full_screen();
            break;
        case KeyAction::paste:
            paste(connection_->atoms().clipboard, time);
            break;
        case KeyAction::copy:
            if (const std::optional<Selection>& selected = view_.selection())
                selections_->own(
                    connection_->atoms().clipboard,
                    copied_text(view_.published(), *selected, windows_1252_page(), U"\n"), time);
            break;
        default:
            break;
    }
}

void X11Host::paste(xcb_atom_t selection, xcb_timestamp_t time) {
    // The answer it goes into is the one being read now, whenever the text comes.
    const std::uint64_t ticket = program().paste_ticket();
    if (ticket != 0) selections_->ask(selection, ticket, time);
}

void X11Host::deliver(const std::optional<x11::Selections::Pasted>& pasted) {
    if (pasted) program().paste(pasted->ticket, pasted_windows_1252(pasted->text));
}

std::optional<CellPoint> X11Host::cell_under(int x, int y, bool nearest) const {
    const Placement at = fitted(pixels_->width(), pixels_->height());
    if (nearest) {
        x = std::clamp(x, at.left, at.left + picture_width * at.factor - 1);
        y = std::clamp(y, at.top, at.top + picture_height * at.factor - 1);
    }
    return cell_at(at, x, y);
}

void X11Host::button_press(const xcb_generic_event_t& event) {
    const auto& button = reinterpret_cast<const xcb_button_press_event_t&>(event);
    if (button.event != window_->id() || button.detail != XCB_BUTTON_INDEX_1) return;
    if (const std::optional<CellPoint> cell = cell_under(button.event_x, button.event_y, false)) {
        view_.press(*cell, PointerSelection::Time(button.time));
    }
}

void X11Host::motion_notify(const xcb_generic_event_t& event) {
    const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
    if (motion.event != window_->id()) return;
    if (const std::optional<CellPoint> cell = cell_under(motion.event_x, motion.event_y, true)) {
        view_.drag(*cell);
    }
}

void X11Host::key_release(const xcb_generic_event_t& event) {
    keyboard_.release(reinterpret_cast<const xcb_key_release_event_t&>(event).detail);
}

void X11Host::button_release(const xcb_generic_event_t& event) {
    const auto& button = reinterpret_cast<const xcb_button_release_event_t&>(event);
    if (box_has(button.event)) {
        if (button.detail != XCB_BUTTON_INDEX_1) return;
        if (const std::optional<BoxAnswer> answer = box_->click(button.event_x, button.event_y))
            answer_box(*answer);
        return;
    }
    if (button.event != window_->id()) return;
    // The middle button pastes the selection a drag made, here or in another program.
    if (button.detail == XCB_BUTTON_INDEX_2) {
        paste(XCB_ATOM_PRIMARY, button.time);
        return;
    }
    if (button.detail != XCB_BUTTON_INDEX_1) return;
    const std::optional<CellPoint> cell = cell_under(button.event_x, button.event_y, true);
    if (!cell) return;
    if (view_.release(*cell) == PointerSelection::Made::selected)
        selections_->own(
            XCB_ATOM_PRIMARY,
            copied_text(view_.published(), *view_.selection(), windows_1252_page(), U"\n"),
            button.time);
}

void X11Host::selection_request(const xcb_generic_event_t& event) {
    selections_->answer(reinterpret_cast<const xcb_selection_request_event_t&>(event));
}

void X11Host::selection_clear(const xcb_generic_event_t& event) {
    // Another program's selection: the highlight of this one's goes.
    if (selections_->lost(reinterpret_cast<const xcb_selection_clear_event_t&>(event)))
        view_.clear_selection();
}

void X11Host::selection_notify(const xcb_generic_event_t& event) {
    deliver(selections_->notified(reinterpret_cast<const xcb_selection_notify_event_t&>(event)));
}

void X11Host::focus_in(const xcb_generic_event_t& event) {
    const auto& focus = reinterpret_cast<const xcb_focus_in_event_t&>(event);
    if (focus.mode != XCB_NOTIFY_MODE_NORMAL && focus.mode != XCB_NOTIFY_MODE_WHILE_GRABBED) return;
    if (box_has(focus.event))
        reader_.keyboard_at(linux_hosts::Accessibility::Keyboard::box);
    else if (focus.event == window_->id())
        reader_.keyboard_at(linux_hosts::Accessibility::Keyboard::main_window);
}

void X11Host::focus_out(const xcb_generic_event_t& event) {
    // A grab's focus changes (a window manager's key binding) leave the keys where they are.
    const auto& focus = reinterpret_cast<const xcb_focus_out_event_t&>(event);
    if (focus.mode == XCB_NOTIFY_MODE_NORMAL || focus.mode == XCB_NOTIFY_MODE_WHILE_GRABBED) {
        keyboard_.focus_lost();
        if (focus.detail != XCB_NOTIFY_DETAIL_INFERIOR)
            reader_.keyboard_at(linux_hosts::Accessibility::Keyboard::none);
    }
}

void X11Host::expose(const xcb_generic_event_t& event) {
    const auto& exposed = reinterpret_cast<const xcb_expose_event_t&>(event);
    if (exposed.count != 0) return;  // More of the same exposure follow.
    if (box_has(exposed.window))
        box_->exposed();
    else if (exposed.window == window_->id())
        view_.mark_lost();
}

void X11Host::map_notify(const xcb_generic_event_t& event) {
    const auto& mapped = reinterpret_cast<const xcb_map_notify_event_t&>(event);
    if (box_has(mapped.window)) {
        box_->mapped();
    } else if (mapped.window == window_->id()) {
        window_->mapped();
        view_.mark_lost();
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
    view_.mark_lost();
    tell_reader_where();
}

void X11Host::tell_reader_where() {
    reader_.placed(fitted(pixels_->width(), pixels_->height()),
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
    if (box_has(message.window))
        answer_box(box_->answer_on_close());
    else if (message.window == window_->id())
        program().request_close();
}

void X11Host::shm_completion(const xcb_generic_event_t& event) {
    const auto& completion = reinterpret_cast<const xcb_shm_completion_event_t&>(event);
    if (box_has(completion.drawable))
        box_->pixels().completed();
    else if (completion.drawable == window_->id())
        pixels_->completed();
}

void X11Host::connection_lost() {
    lost_ = true;
    std::fprintf(stderr, "The connection to the X server was lost; the program ends\n");
    program().request_close();
    // A box that can no longer be shown is closed.
    if (box_) answer_box(box_->answer_on_close());
}

void X11Host::open_box_if_asked() {
    if (box_) return;
    const std::optional<MessageBox> asked = loop_.take_box_request();
    if (!asked) return;
    if (lost_) {
        loop_.answer_box(BoxDialog(*asked).answer_on_close());
        return;
    }
    const Rect on_screen =
        connection_->on_screen(window_->id(), window_->width(), window_->height());
    const Rect monitor = x11::monitor_of(connection_->monitors(), on_screen).value_or(Rect{});
    box_ = std::make_unique<x11::BoxWindow>(*connection_, *asked, window_->factor(), monitor);
    reader_.box_shown(*asked, box_->focused());
}

void X11Host::answer_box(BoxAnswer answer) {
    box_.reset();
    reader_.box_gone();
    // The keyboard goes back to the main window, as when a Windows box closes.
    if (!lost_) x11::give_focus(*connection_, window_->id());
    loop_.answer_box(answer);
}

bool X11Host::take_screen() {
    return loop_.take_screen_news() && view_.take(program(), loop_.now());
}

void X11Host::paint() {
    const WindowView::Time now = loop_.now();
    if (lost_) return;
    if (box_) box_->paint();
    if (pixels_->busy() || !pixels_->pixels()) return;
    const BlinkPhase phase = view_.phase(now);
    const std::optional<CellArea> area = view_.due(phase);
    if (!area) return;
    const int width = pixels_->width();
    const int height = pixels_->height();
    const Placement at = fitted(width, height);
    std::uint32_t* pixels = pixels_->pixels();
    const bool whole = view_.whole_due();
    if (at == Placement{} && width >= picture_width && height >= picture_height) {
        // The window's pixels are the picture's: paint straight in.
        paint_cells(view_.screen(), phase, *area, pixels, width);
    } else {
        if (!enlarged_from_) enlarged_from_ = std::make_unique<Picture>();
        paint_cells(view_.screen(), phase, *area, enlarged_from_->data(), picture_width);
        if (whole) std::fill(pixels, pixels + static_cast<std::ptrdiff_t>(width) * height, 0);
        enlarge(enlarged_from_->data(), picture_width, cell_pixels(*area), at, pixels, width, width,
                height);
    }
    LATENCY_PROBE(cells_painted);
    pixels_->show(whole ? Rect{0, 0, width, height}
                        : placed(cell_pixels(*area), at, width, height));
    xcb_flush(connection_->xcb());
    LATENCY_PROBE(request_flushed);
    view_.mark_shown(phase);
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
