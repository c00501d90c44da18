// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <poll.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "console/hosts/linux/atspi_tree.h"
#include "console/hosts/linux/key_hand_over.h"
#include "console/model/geometry.h"
#include "console/model/message_box.h"
#include "console/model/text_screen.h"

namespace console::linux_hosts {

// What a screen reader learns of the program on Linux, spoken over the accessibility bus
// (AT-SPI2 on D-Bus) directly, the same under X11 and Wayland. The program registers with the
// bus's registry only while the desktop says a reader or other assistive tool is on, and
// follows that as it changes; without a session bus, an accessibility bus or a bus that
// answers, it does nothing and costs nothing. Nothing here blocks the window thread: every
// call on a bus is answered through the window thread's poll.
//
// The pieces: the buses (atspi_bus), the tree of objects as plain data (atspi_tree), the
// terminal's text queries (atspi_text), the objects' handlers on the bus (atspi_objects) and
// the events (atspi_signals). The terminal's changes go out as a terminal's do, as the model's
// ReaderEvents tells them: text-changed:delete, then :insert, then text-caret-moved. A window
// that gains the keyboard says so as every toolkit's does: its active state, its focused
// object's focused state, then window:activate; and so does the window that has the keyboard
// when the program registers.
class Accessibility {
public:
    struct Actions {
        // A reader's "click" on the box's button with this index (0 for Yes or OK).
        std::function<void(int button)> press_box_button;
        // The registry answered a key told with tell_registry.
        std::function<void(std::uint64_t id, RegistryReply reply)> key_answered;
        // The program is no longer registered: no reader waits for its keys.
        std::function<void()> unregistered;
    };
    explicit Accessibility(Actions actions);
    ~Accessibility();
    Accessibility(const Accessibility&) = delete;
    Accessibility& operator=(const Accessibility&) = delete;

    // The window thread's poll: the buses' descriptors it is to watch (at most two), then
    // what they became; and the time by which the buses want to be looked at again.
    std::size_t watch(std::span<pollfd> into);
    void handle(std::span<const pollfd> watched);
    std::optional<std::chrono::nanoseconds> timeout() const;

    // What the window shows. The published screen, which a reader reads from now on, and the
    // moment to tell readers of its changes since the last told (the window core lets a
    // screen settle first, so that what one statement prints in pieces is one change);
    // where the window's picture is, and the window on the screen where the window system
    // tells it.
    void screen_shown(const TextScreen& screen);
    void tell_changes();
    void placed(Placement picture, std::optional<Rect> window_on_screen);
    // Which of the program's windows has the keyboard: the main window, the box, or neither.
    using Keyboard = atspi::Keyboard;
    void keyboard_at(Keyboard keyboard);
    // The error box, opened with its focused button; its focus moving; its end.
    void box_shown(const MessageBox& box, int focused);
    void box_focused(int focused);
    void box_gone();

    // Whether the program is registered with a reader's bus now: its keys then go to the
    // registry first.
    bool registered() const;
    // Whether it is on the accessibility bus at all, registered or not yet: only then is there
    // anybody to tell of the screen's changes.
    bool connected() const;
    // Tells the registry of a key press or release; Actions::key_answered brings its answer.
    void tell_registry(std::uint64_t id, const DeviceEvent& event);

    class Core;  // The buses, the objects and what they show, in the implementation.

private:
    std::unique_ptr<Core> core_;
};

}  // namespace console::linux_hosts
