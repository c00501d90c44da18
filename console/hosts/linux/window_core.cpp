// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/linux/window_core.h"

#include <algorithm>
#include <array>
#include <utility>

#include "console/model/code_page.h"
#include "console/model/paste_text.h"
#include "console/model/screen_text.h"

namespace console::linux_hosts {

namespace {

// The window system's descriptors and the reader's buses, at most.
constexpr std::size_t most_watched = 16;

// A reader is told of a screen's changes once the screen has stood this long unchanged, or at
// the latest this long after it first changed: what one statement prints in pieces (a
// question, then the "? " of its answer) reaches it as one change, which it reads as the
// program's output, and a stream of changes is still told as it goes; a key's echo is told at
// once, and a key tells what came before it first, so that each echo is a change of its own. What a
// reader reads (its queries) is the screen as shown at once: a key's echo is there when the key
// comes up.
constexpr std::chrono::milliseconds reader_settle{20};
constexpr std::chrono::milliseconds reader_most{100};

// The cell under a point of the main window; for a drag, the nearest cell when the point is
// off the picture.
std::optional<CellPoint> cell_under(const WindowPoint& at, bool nearest) {
    int x = at.x, y = at.y;
    if (nearest) {
        const Placement& p = at.picture;
        x = std::clamp(x, p.left, p.left + picture_width * p.factor - 1);
        y = std::clamp(y, p.top, p.top + picture_height * p.factor - 1);
    }
    return cell_at(at.picture, x, y);
}

bool is_ctrl_c(const KeyDown& down) {
    return down.action == KeyAction::key && down.key == Key::byte(3);
}

// Whether a key goes on acting while held: in the box, the keys that move between its
// buttons; in the main window, every key but those that act once.
bool may_repeat(Target target, const KeyDown& down) {
    if (target == Target::box) return !is_ctrl_c(down) && BoxDialog::repeats(down);
    switch (down.action) {
        case KeyAction::pause:
        case KeyAction::ctrl_break:
        case KeyAction::full_screen:
        case KeyAction::paste:
        case KeyAction::copy:
            return false;
        default:
            return true;
    }
}

}  // namespace

WindowCore::WindowCore(WindowPort& port)
    : port_(port),
      reader_({[this](int button) {
                   if (box_) answer_box(box_->dialog().answer_of(button));
               },
               [this](std::uint64_t id, RegistryReply reply) { keys_.answered(id, reply); },
               [this] { keys_.let_all_through(); }}),
      keys_([this](std::uint64_t id, const DeviceEvent& event) {
          reader_.tell_registry(id, event);
      }) {}

WindowCore::~WindowCore() {
    close();
}

void WindowCore::close() {
    running_.reset();
    answered_box_.reset();
    box_.reset();
}

int WindowCore::run(const Program& program) {
    running_ = start_program(loop_, program);
    while (!loop_.ended()) {
        open_box_if_asked();
        const bool news = loop_.take_screen_news() && view_.take(*this->program(), loop_.now());
        port_.paint(view_, loop_.now());
        // A reader hears of a new screen once its pixels are on their way: it never delays an
        // echo.
        if (news) reader_news(loop_.now());
        if (reader_due_ && loop_.now() >= *reader_due_) tell_reader();
        if (loop_.ended()) break;
        wait();
        answered_box_.reset();
    }
    running_->join();
    return 0;
}

void WindowCore::reader_news(WindowView::Time now) {
    // What a reader reads is the screen as the window shows it at once; what it is told of
    // waits for the screen to settle.
    reader_.screen_shown(view_.published());
    const bool echo = std::exchange(echo_due_, false);
    // With nobody on the accessibility bus there is nobody to tell, and no wake-up for it.
    if (!reader_.connected()) return;
    // A key's echo is told at once: a reader hears it beside the key that made it.
    if (echo) {
        reader_due_ = now;
        return;
    }
    if (!reader_due_) reader_waits_since_ = now;
    reader_due_ =
        std::min<WindowView::Time>(now + reader_settle, reader_waits_since_ + reader_most);
}

void WindowCore::tell_reader() {
    if (!reader_due_) return;
    reader_due_.reset();
    reader_.tell_changes();
}

void WindowCore::wait() {
    std::array<pollfd, most_watched> fds{};
    const std::uint64_t events_before = events_;
    const std::size_t own = port_.watch(std::span(fds).first(most_watched - 2));
    const std::size_t buses = reader_.watch(std::span(fds).subspan(own));
    std::optional<std::chrono::nanoseconds> timeout = view_.until_next_blink(loop_.now());
    const auto sooner = [&timeout](std::optional<std::chrono::nanoseconds> other) {
        if (other && (!timeout || *other < *timeout)) timeout = other;
    };
    sooner(port_.timeout());
    sooner(reader_.timeout());
    if (reader_due_)
        sooner(std::max<std::chrono::nanoseconds>(*reader_due_ - loop_.now(),
                                                  std::chrono::nanoseconds{0}));
    // Events the port handed over while it got ready (read while waiting for a reply) may have
    // changed what the window shows: it is painted before any sleep.
    if (events_ != events_before) timeout = std::chrono::nanoseconds{0};
    if (loop_.sleep(std::span(fds).first(own + buses), timeout) && program())
        program()->request_close();
    port_.handle(std::span(fds).first(own));
    reader_.handle(std::span(fds).subspan(own, buses));
}

bool WindowCore::key_pressed(Target target, const KeyDown& down, bool repeat,
                             const InputOrigin& origin, const DeviceEvent& event) {
    ++events_;
    // What the keys before it changed is told first, each key's echo a change of its own.
    tell_reader();
    keys_.arrive(reader_.registered(), event,
                 [this, target, down, repeat, origin, keycode = event.keycode](bool reached) {
                     if (reached)
                         act_on_key(target, down, repeat, origin);
                     else
                         port_.key_taken(origin, keycode);
                 });
    return may_repeat(target, down);
}

void WindowCore::key_released(const DeviceEvent& event) {
    ++events_;
    tell_reader();
    // A release does nothing in the program; the registry hears it after its press.
    keys_.arrive(reader_.registered(), event, [](bool) {});
}

void WindowCore::act_on_key(Target target, const KeyDown& down, bool repeat,
                            const InputOrigin& origin) {
    ++events_;
    if (target == Target::box) {
        if (!box_) return;
        // Ctrl+C copies the box, as a Windows box's does; the box has no selection.
        if (is_ctrl_c(down)) {
            port_.offer_copy(Clip::clipboard, decode_utf8(box_copy_text(box_->box(), "\n")),
                             origin);
            return;
        }
        const int focused = box_->dialog().focused();
        if (const std::optional<BoxAnswer> answer = box_->dialog().press(down, repeat)) {
            answer_box(*answer);
        } else if (box_->dialog().focused() != focused) {
            box_->focus_moved();
            reader_.box_focused(box_->dialog().focused());
        }
        return;
    }
    if (!program()) return;
    // A key the answer echoes; Enter's line end brings the program's next output instead.
    echo_due_ = down.action == KeyAction::key && down.key != Key::byte(13);
    carry_out(hand_over(*program(), down), origin);
}

void WindowCore::carry_out(KeyAction action, const InputOrigin& origin) {
    switch (action) {
        case KeyAction::full_screen:
            port_.toggle_full_screen();
            break;
        case KeyAction::paste:
            paste(Clip::clipboard, origin);
            break;
        case KeyAction::copy:
            if (const std::optional<Selection>& selected = view_.selection())
                port_.offer_copy(
                    Clip::clipboard,
                    copied_text(view_.published(), *selected, windows_1252_page(), U"\n"), origin);
            break;
        default:
            break;
    }
}

void WindowCore::paste(Clip which, const InputOrigin& origin) {
    // The answer it goes into is the one being read now, whenever the text comes.
    const std::uint64_t ticket = program() ? program()->paste_ticket() : 0;
    if (ticket != 0) port_.ask_paste(which, ticket, origin);
}

void WindowCore::pasted(std::uint64_t ticket, std::u32string_view text) {
    ++events_;
    if (program()) program()->paste(ticket, pasted_windows_1252(text));
}

void WindowCore::pointer_moved(const WindowPoint& at) {
    ++events_;
    if (const std::optional<CellPoint> cell = cell_under(at, true)) view_.drag(*cell);
}

void WindowCore::button(Target target, Button which, bool pressed, const WindowPoint& at,
                        const InputOrigin& origin) {
    ++events_;
    if (target == Target::box) {
        // The box answers a click (the left button's release) on one of its buttons.
        if (!box_ || which != Button::left || pressed) return;
        if (at.x < at.picture.left || at.y < at.picture.top) return;
        const int x = (at.x - at.picture.left) / at.picture.factor;
        const int y = (at.y - at.picture.top) / at.picture.factor;
        if (const std::optional<BoxAnswer> answer = box_->dialog().click(x, y)) answer_box(*answer);
        return;
    }
    // The middle button pastes the selection a drag made, here or in another program; the left
    // one selects.
    if (which == Button::middle && !pressed) {
        paste(Clip::primary, origin);
    } else if (which == Button::left && pressed) {
        if (const std::optional<CellPoint> cell = cell_under(at, false))
            view_.press(*cell, PointerSelection::Time(origin.time));
    } else if (which == Button::left) {
        const std::optional<CellPoint> cell = cell_under(at, true);
        if (cell && view_.release(*cell) == PointerSelection::Made::selected)
            port_.offer_copy(
                Clip::primary,
                copied_text(view_.published(), *view_.selection(), windows_1252_page(), U"\n"),
                origin);
    }
}

void WindowCore::keyboard_at(std::optional<Target> target) {
    ++events_;
    using Keyboard = Accessibility::Keyboard;
    if (!target)
        reader_.keyboard_at(Keyboard::none);
    else if (*target == Target::box)
        reader_.keyboard_at(box_ ? Keyboard::box : Keyboard::none);
    else
        reader_.keyboard_at(Keyboard::main_window);
}

void WindowCore::close_requested(Target target) {
    ++events_;
    if (target == Target::box) {
        if (box_) answer_box(box_->dialog().answer_on_close());
    } else if (program()) {
        program()->request_close();
    }
}

void WindowCore::window_system_lost() {
    ++events_;
    if (program()) program()->request_close();
    if (box_) answer_box(box_->dialog().answer_on_close());
}

void WindowCore::open_box_if_asked() {
    if (box_) return;
    const std::optional<MessageBox> asked = loop_.take_box_request();
    if (!asked) return;
    box_ = port_.open_box(*asked);
    // Without the window system the box has nowhere to go: it is answered as if closed.
    if (!box_) {
        loop_.answer_box(BoxDialog(*asked).answer_on_close());
        return;
    }
    reader_.box_shown(*asked, box_->dialog().focused());
}

void WindowCore::answer_box(BoxAnswer answer) {
    if (box_) {
        port_.box_answered(*box_);
        // Not destroyed inside the event that answered it: a window system may still be
        // handing over that event's window.
        answered_box_ = std::move(box_);
        reader_.box_gone();
    }
    loop_.answer_box(answer);
}

}  // namespace console::linux_hosts
