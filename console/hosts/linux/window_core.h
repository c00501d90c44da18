// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "console/hosts/linux/accessibility.h"
#include "console/hosts/linux/event_loop.h"
#include "console/hosts/linux/key_hand_over.h"
#include "console/model/geometry.h"
#include "console/model/message_box.h"
#include "console/model/pc_keys.h"
#include "console/model/window_view.h"
#include "console/start_program.h"

namespace console::linux_hosts {

// The program's two windows, at which the window system aims its events.
enum class Target { main_window, box };
// The selections a copy goes to and a paste comes from.
enum class Clip { clipboard, primary };
// The pointer's buttons as the windows tell them apart.
enum class Button { left, middle, other };

// What an input event came with that the window system needs again to act on it: the X
// server's time, which a selection's owner names; the Wayland seat whose serial and clipboard a
// copy or a paste goes through.
struct InputOrigin {
    std::uint32_t time = 0;
    void* seat = nullptr;
};

// A point of one of the windows, in the window's pixels, with where its picture stands there.
struct WindowPoint {
    Placement picture;
    int x = 0;
    int y = 0;
};

// The message box's window as the window core keeps it: the box and its dialog (its layout,
// keys and clicks), which the window system's own window shows.
class BoxWindow {
public:
    // A box at least `least_columns` wide, for a window whose own title bar holds its title.
    explicit BoxWindow(const MessageBox& box, int least_columns = 0)
        : box_(box), dialog_(box, least_columns) {}
    virtual ~BoxWindow() = default;
    BoxWindow(const BoxWindow&) = delete;
    BoxWindow& operator=(const BoxWindow&) = delete;

    const MessageBox& box() const { return box_; }
    const BoxDialog& dialog() const { return dialog_; }
    BoxDialog& dialog() { return dialog_; }
    // The focused button moved: the window shows it.
    virtual void focus_moved() = 0;

private:
    MessageBox box_;
    BoxDialog dialog_;
};

// What only the window system does, which the window core asks of its host.
class WindowPort {
public:
    // Around the window thread's one sleep: the window system's descriptors, its requests sent
    // first (at most `into.size()`), and when it wants to be looked at again at the latest
    // (zero when it has events already read); after the sleep, what came on them, handed to the
    // core's entries below.
    virtual std::size_t watch(std::span<pollfd> into) = 0;
    virtual std::optional<std::chrono::nanoseconds> timeout() const = 0;
    virtual void handle(std::span<const pollfd> watched) = 0;
    // Paints what the view has due into the main window, and the box's window if it needs it.
    virtual void paint(WindowView& view, WindowView::Time now) = 0;
    // Alt+Enter: the main window goes full screen, or back.
    virtual void toggle_full_screen() = 0;
    // Asks the selection's owner for its text, which comes back through WindowCore::pasted with
    // `ticket`; nothing where the window system has no such selection.
    virtual void ask_paste(Clip which, std::uint64_t ticket, const InputOrigin& origin) = 0;
    // Makes `text` the selection's.
    virtual void offer_copy(Clip which, std::u32string text, const InputOrigin& origin) = 0;
    // The box's window; null when the window system is gone.
    virtual std::unique_ptr<BoxWindow> open_box(const MessageBox& box) = 0;
    // The box was answered: its window goes once the event that answered it has been handled,
    // and takes no events from now on (X11 gives the keyboard back to the main window).
    virtual void box_answered(BoxWindow& box) = 0;
    // A screen reader took a key for itself: it is not to repeat (for a host that repeats keys
    // itself).
    virtual void key_taken(const InputOrigin& origin, std::int32_t keycode) = 0;

protected:
    ~WindowPort() = default;
};

// The window thread's logic, the same on X11 and Wayland: the running program and its Host
// (the event loop's wake-ups, signals and the box's hand-off), what the window shows, the
// screen reader's view, the box, and what keys, clicks and selections do. Each host turns its
// window system's events into the entries below and does what the port asks.
class WindowCore {
public:
    explicit WindowCore(WindowPort& port);
    ~WindowCore();
    WindowCore(const WindowCore&) = delete;
    WindowCore& operator=(const WindowCore&) = delete;

    // Makes the event loop's descriptors; false, with the reason, when there are none.
    bool open(std::string& why) { return loop_.open(why); }
    // Runs the program until it ends; its exit code.
    int run(const Program& program);
    // Ends the program thread and lets the box's window go, before the host's own windows go.
    void close();

    // A key went down on a window (or repeats: `repeat`), as the window system's keyboard state
    // says it (`down`, and `event` as a screen reader's registry hears it); or went up. While a
    // reader is registered the key goes to its registry first (see KeyHandOver), and does what
    // it does once the registry let it through. True when it may go on repeating while held
    // (for a host that repeats keys itself).
    bool key_pressed(Target target, const KeyDown& down, bool repeat, const InputOrigin& origin,
                     const DeviceEvent& event);
    void key_released(const DeviceEvent& event);
    // The pointer moved over the main window, a button went down or up.
    void pointer_moved(const WindowPoint& at);
    void button(Target target, Button which, bool pressed, const WindowPoint& at,
                const InputOrigin& origin);
    // Which window has the keyboard now; none.
    void keyboard_at(std::optional<Target> target);
    // The window's close (its button, the window manager's or compositor's close).
    void close_requested(Target target);
    // The window system is gone: a close request, and a box open then is answered as closed.
    void window_system_lost();
    // The text of a paste asked for with `ticket` came.
    void pasted(std::uint64_t ticket, std::u32string_view text);
    // Another program took the primary selection: the highlight of this one's goes.
    void selection_taken() { view_.clear_selection(); }
    // The main window's pixels are lost or stale; where it and its picture are now.
    void pixels_lost() { view_.mark_lost(); }
    void placed(Placement picture, std::optional<Rect> window_on_screen) {
        reader_.placed(picture, window_on_screen);
    }
    // The box's window while one is open.
    BoxWindow* box() const { return box_.get(); }

private:
    WindowSide* program() { return running_ ? &running_->window() : nullptr; }
    // A new screen came: the reader is told of it once the screen has settled, or before the
    // next key.
    void reader_news(WindowView::Time now);
    void tell_reader();
    void wait();
    void open_box_if_asked();
    void answer_box(BoxAnswer answer);
    void act_on_key(Target target, const KeyDown& down, bool repeat, const InputOrigin& origin);
    void carry_out(KeyAction action, const InputOrigin& origin);
    void paste(Clip which, const InputOrigin& origin);

    WindowPort& port_;
    EventLoop loop_;
    WindowView view_;
    Accessibility reader_;
    KeyHandOver keys_;
    std::unique_ptr<BoxWindow> box_;
    std::unique_ptr<BoxWindow> answered_box_;  // Goes after the events' handling.
    std::uint64_t events_ = 0;                 // Counts the entries' calls.
    // When the reader is next told of the screen, and since when a screen waits to be told.
    std::optional<WindowView::Time> reader_due_;
    bool echo_due_ = false;  // A typed key went to the program: the next screen is its echo.
    WindowView::Time reader_waits_since_{};
    // Last, so that the program thread ends before what it talks to goes.
    std::unique_ptr<RunningProgram> running_;
};

}  // namespace console::linux_hosts
