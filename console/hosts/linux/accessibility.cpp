// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/linux/accessibility.h"

#include "console/hosts/linux/atspi_bus.h"
#include "console/hosts/linux/atspi_objects.h"
#include "console/hosts/linux/atspi_signals.h"
#include "console/model/code_page.h"
#include "console/model/reader_events.h"

namespace console::linux_hosts {

using atspi::Kind;
using atspi::Object;

class Accessibility::Core final : private ReaderEvents::Sink {
public:
    explicit Core(Actions actions)
        : objects_(shown_),
          bus_({[this](sd_bus* bus) { connected(bus); }, [this] { registered_now(); },
                std::move(actions.unregistered), std::move(actions.key_answered)}) {
        shown_.text = reader_.text();
        shown_.press_box_button = std::move(actions.press_box_button);
        shown_.desktop_path = atspi::null_path;
    }

    std::size_t watch(std::span<pollfd> into) const { return bus_.watch(into); }
    void handle() { bus_.handle(); }
    std::optional<std::chrono::nanoseconds> timeout() const { return bus_.timeout(); }

    // Without the accessibility bus no reader reads the text or hears of its changes: the text
    // is made from the screen when the bus comes, and an echo costs nothing more meanwhile.
    void screen_shown(const TextScreen& screen) {
        screen_ = screen;
        if (bus_.connected()) read_screen();
    }
    void tell_changes() {
        if (bus_.connected()) reader_.show(screen_, windows_1252_page(), *this);
    }
    void placed(Placement picture, std::optional<Rect> window) {
        shown_.placing = {picture, window};
    }
    void keyboard_at(Keyboard keyboard);
    void box_shown(const MessageBox& box, int focused);
    void box_focused(int focused);
    void box_gone();
    bool registered() const { return bus_.registered(); }
    bool connected() const { return bus_.connected(); }
    void tell_registry(std::uint64_t id, const DeviceEvent& event) { bus_.tell_key(id, event); }

private:
    void connected(sd_bus* bus) {
        read_screen();
        // The reader's view starts at the screen shown now; nobody is registered to hear it.
        reader_.show(screen_, windows_1252_page(), *this);
        objects_.add_to(bus);
    }
    void read_screen() {
        shown_.text = reader_text(screen_, windows_1252_page());
        shown_.caret = reader_caret(screen_, shown_.text, windows_1252_page());
    }
    void registered_now();
    // The window `window` gained or lost the keyboard, with `focused` its focused object.
    void keyboard_moved(Object window, Object focused, bool gained);
    // The terminal's events, as a terminal sends them.
    void text_changed(const TextChange& change) override {
        atspi::send_text_changed(bus(), "delete", change.at, change.deleted);
        atspi::send_text_changed(bus(), "insert", change.at, change.inserted);
    }
    void announce(const Announcement&) override {}
    void caret_moved(std::size_t caret) override { atspi::send_caret_moved(bus(), caret); }

    sd_bus* bus() const { return bus_.registered_bus(); }
    Object focused_button() const { return {Kind::button, shown_.tree.box_focus}; }
    void window_changed(Object window, bool active) {
        atspi::send_window(bus(), window, active, atspi::name(shown_.tree, window));
    }

    atspi::Shown shown_;
    TextScreen screen_;
    ReaderEvents reader_;
    atspi::Objects objects_;
    atspi::Bus bus_;  // Last: it goes first, and the objects on it with it.
};

void Accessibility::Core::keyboard_moved(Object window, Object focused, bool gained) {
    // The states first, which a reader keeps from the events, then the window's activation,
    // at which it looks for them.
    if (gained) {
        atspi::send_state_changed(bus(), window, "active", true);
        atspi::send_state_changed(bus(), focused, "focused", true);
    } else {
        atspi::send_state_changed(bus(), focused, "focused", false);
        atspi::send_state_changed(bus(), window, "active", false);
    }
    window_changed(window, gained);
}

void Accessibility::Core::keyboard_at(Keyboard keyboard) {
    atspi::Tree& tree = shown_.tree;
    if (keyboard == tree.keyboard) return;
    const Keyboard before = tree.keyboard;
    tree.keyboard = keyboard;
    // The window that lost the keyboard first, then the one that has it: one focus at a time.
    if (before == Keyboard::main_window)
        keyboard_moved({Kind::frame}, {Kind::terminal}, false);
    else if (before == Keyboard::box && tree.box)
        keyboard_moved({Kind::dialog}, focused_button(), false);
    if (keyboard == Keyboard::main_window)
        keyboard_moved({Kind::frame}, {Kind::terminal}, true);
    else if (keyboard == Keyboard::box && tree.box)
        keyboard_moved({Kind::dialog}, focused_button(), true);
}

void Accessibility::Core::registered_now() {
    shown_.desktop_name = bus_.desktop_name();
    shown_.desktop_path = bus_.desktop_path();
    // A reader running already hears of the window that has the keyboard, as if it had just
    // gained it.
    const atspi::Tree& tree = shown_.tree;
    if (tree.keyboard == Keyboard::main_window)
        keyboard_moved({Kind::frame}, {Kind::terminal}, true);
    else if (tree.keyboard == Keyboard::box && tree.box)
        keyboard_moved({Kind::dialog}, focused_button(), true);
}

void Accessibility::Core::box_shown(const MessageBox& box, int focused) {
    shown_.tree.box = box;
    shown_.tree.box_focus = focused;
    atspi::send_children_changed(bus(), "add", 1, {Kind::dialog});
}

void Accessibility::Core::box_focused(int focused) {
    atspi::Tree& tree = shown_.tree;
    if (!tree.box || focused == tree.box_focus) return;
    const Object before = focused_button();
    tree.box_focus = focused;
    if (tree.keyboard != Keyboard::box) return;
    atspi::send_state_changed(bus(), before, "focused", false);
    atspi::send_state_changed(bus(), focused_button(), "focused", true);
}

void Accessibility::Core::box_gone() {
    if (!shown_.tree.box) return;
    if (shown_.tree.keyboard == Keyboard::box) keyboard_at(Keyboard::none);
    atspi::send_children_changed(bus(), "remove", 1, {Kind::dialog});
    shown_.tree.box.reset();
}

Accessibility::Accessibility(Actions actions) : core_(std::make_unique<Core>(std::move(actions))) {}
Accessibility::~Accessibility() = default;
std::size_t Accessibility::watch(std::span<pollfd> into) {
    return core_->watch(into);
}
void Accessibility::handle(std::span<const pollfd>) {
    core_->handle();
}
std::optional<std::chrono::nanoseconds> Accessibility::timeout() const {
    return core_->timeout();
}
void Accessibility::screen_shown(const TextScreen& screen) {
    core_->screen_shown(screen);
}
void Accessibility::tell_changes() {
    core_->tell_changes();
}
bool Accessibility::connected() const {
    return core_->connected();
}
void Accessibility::placed(Placement picture, std::optional<Rect> window_on_screen) {
    core_->placed(picture, window_on_screen);
}
void Accessibility::keyboard_at(Keyboard keyboard) {
    core_->keyboard_at(keyboard);
}
void Accessibility::box_shown(const MessageBox& box, int focused) {
    core_->box_shown(box, focused);
}
void Accessibility::box_focused(int focused) {
    core_->box_focused(focused);
}
void Accessibility::box_gone() {
    core_->box_gone();
}
bool Accessibility::registered() const {
    return core_->registered();
}
void Accessibility::tell_registry(std::uint64_t id, const DeviceEvent& event) {
    core_->tell_registry(id, event);
}

}  // namespace console::linux_hosts
