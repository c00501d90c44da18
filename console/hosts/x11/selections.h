// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "console/hosts/x11/x11_connection.h"
#include "console/model/paste_text.h"

namespace console::x11 {

// The program's side of the X selections. It owns PRIMARY after a drag and CLIPBOARD after a
// copy, and answers other programs' requests for their text (TARGETS, UTF8_STRING, STRING,
// TEXT, TIMESTAMP). It asks the owner of PRIMARY or CLIPBOARD for a paste and reads the text
// as the owner sends it, in pieces (INCR) too, only as far as one answer needs; an owner that
// sends nothing for two seconds, or no text at all, gives nothing. Used by the window thread.
class Selections {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto patience = std::chrono::seconds(2);

    Selections(Connection& connection, xcb_window_t window);

    // Owning: `text` is what the selection gives from now on, until another program owns it.
    void own(xcb_atom_t selection, std::u32string text, xcb_timestamp_t time);
    // Another program asked for a selection this one owns.
    void answer(const xcb_selection_request_event_t& request);
    // Another program owns the selection now; true when it was PRIMARY, whose highlight goes.
    bool lost(const xcb_selection_clear_event_t& clear);

    // Pasting: asks the selection's owner for its text, for the answer `ticket`. A paste asked
    // for while another is under way replaces it.
    void ask(xcb_atom_t selection, std::uint64_t ticket, xcb_timestamp_t time);
    // A paste whose text has come: the answer it is for, and what it types of the text as far
    // as it was read.
    struct Pasted {
        std::uint64_t ticket = 0;
        std::u32string text;
    };
    // The owner's answer, and the pieces of an INCR transfer.
    std::optional<Pasted> notified(const xcb_selection_notify_event_t& notify);
    std::optional<Pasted> property_changed(const xcb_property_notify_event_t& change);
    // When the paste under way gives up if its owner sends nothing more; none without one.
    std::optional<Clock::time_point> deadline() const;
    // Gives up a paste whose deadline has passed.
    void expire(Clock::time_point now);

private:
    enum class Stage { idle, asked, pieces, draining };

    std::optional<Pasted> take_property(bool first);
    std::optional<Pasted> finish();

    Connection& connection_;
    xcb_window_t window_;
    std::u32string primary_;
    std::u32string clipboard_;
    xcb_timestamp_t primary_time_ = XCB_CURRENT_TIME;
    xcb_timestamp_t clipboard_time_ = XCB_CURRENT_TIME;

    Stage stage_ = Stage::idle;
    xcb_atom_t asked_selection_ = XCB_ATOM_NONE;
    xcb_atom_t asked_target_ = XCB_ATOM_NONE;
    xcb_timestamp_t asked_time_ = XCB_CURRENT_TIME;
    std::uint64_t ticket_ = 0;
    // The text read so far, from its first piece on; none before it, or when its type is no
    // text this program can read.
    std::optional<PasteReader> reader_;
    Clock::time_point deadline_{};
};

}  // namespace console::x11
