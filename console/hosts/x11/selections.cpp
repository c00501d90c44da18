// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/x11/selections.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "console/model/screen_text.h"

namespace console::x11 {

namespace {

struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, Free>;

// Latin-1, as STRING carries text, "?" for what it lacks.
std::string latin1_of(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) out += c <= 0xFF ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace

Selections::Selections(Connection& connection, xcb_window_t window)
    : connection_(connection), window_(window) {}

void Selections::own(xcb_atom_t selection, std::u32string text, xcb_timestamp_t time) {
    if (selection == XCB_ATOM_PRIMARY) {
        primary_ = std::move(text);
        primary_time_ = time;
    } else {
        clipboard_ = std::move(text);
        clipboard_time_ = time;
    }
    xcb_set_selection_owner(connection_.xcb(), window_, selection, time);
}

void Selections::answer(const xcb_selection_request_event_t& request) {
    const Atoms& atoms = connection_.atoms();
    xcb_selection_notify_event_t reply{};
    reply.response_type = XCB_SELECTION_NOTIFY;
    reply.time = request.time;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.property = XCB_ATOM_NONE;
    const bool primary = request.selection == XCB_ATOM_PRIMARY;
    const bool owned = primary || request.selection == atoms.clipboard;
    // A requestor of the old kind names no property: the target is its name then.
    const xcb_atom_t property = request.property ? request.property : request.target;
    if (owned) {
        const std::u32string& text = primary ? primary_ : clipboard_;
        xcb_connection_t* c = connection_.xcb();
        const auto put = [&](xcb_atom_t type, std::uint8_t format, std::uint32_t count,
                             const void* data) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, type, format,
                                count, data);
            reply.property = property;
        };
        if (request.target == atoms.targets) {
            const std::array<xcb_atom_t, 5> offered = {
                atoms.targets, atoms.utf8_string, XCB_ATOM_STRING, atoms.text, atoms.timestamp};
            put(XCB_ATOM_ATOM, 32, offered.size(), offered.data());
        } else if (request.target == atoms.utf8_string || request.target == atoms.text) {
            const std::string bytes = utf8_of(text);
            put(atoms.utf8_string, 8, static_cast<std::uint32_t>(bytes.size()), bytes.data());
        } else if (request.target == XCB_ATOM_STRING) {
            const std::string bytes = latin1_of(text);
            put(XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(bytes.size()), bytes.data());
        } else if (request.target == atoms.timestamp) {
            const xcb_timestamp_t time = primary ? primary_time_ : clipboard_time_;
            put(XCB_ATOM_INTEGER, 32, 1, &time);
        }
        // Any other target is refused: the reply names no property.
    }
    xcb_send_event(connection_.xcb(), 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&reply));
}

bool Selections::lost(const xcb_selection_clear_event_t& clear) {
    if (clear.selection == XCB_ATOM_PRIMARY) {
        primary_.clear();
        return true;
    }
    if (clear.selection == connection_.atoms().clipboard) clipboard_.clear();
    return false;
}

void Selections::ask(xcb_atom_t selection, std::uint64_t ticket, xcb_timestamp_t time) {
    const Atoms& atoms = connection_.atoms();
    stage_ = Stage::asked;
    ticket_ = ticket;
    asked_selection_ = selection;
    asked_target_ = atoms.utf8_string;
    asked_time_ = time;
    reader_.reset();
    xcb_delete_property(connection_.xcb(), window_, atoms.paste_property);
    xcb_convert_selection(connection_.xcb(), window_, selection, asked_target_,
                          atoms.paste_property, time);
    deadline_ = Clock::now() + patience;
}

std::optional<Selections::Pasted> Selections::notified(const xcb_selection_notify_event_t& notify) {
    const Atoms& atoms = connection_.atoms();
    if (stage_ != Stage::asked || notify.requestor != window_ ||
        notify.selection != asked_selection_)
        return std::nullopt;
    if (notify.property == XCB_ATOM_NONE) {
        // An owner without UTF-8 may still give Latin-1; one without either gives nothing.
        if (asked_target_ != atoms.utf8_string) {
            stage_ = Stage::idle;
            return std::nullopt;
        }
        asked_target_ = XCB_ATOM_STRING;
        xcb_convert_selection(connection_.xcb(), window_, asked_selection_, asked_target_,
                              atoms.paste_property, asked_time_);
        deadline_ = Clock::now() + patience;
        return std::nullopt;
    }
    return take_property(true);
}

std::optional<Selections::Pasted> Selections::property_changed(
    const xcb_property_notify_event_t& change) {
    if (change.window != window_ || change.atom != connection_.atoms().paste_property ||
        change.state != XCB_PROPERTY_NEW_VALUE)
        return std::nullopt;
    if (stage_ == Stage::draining) {
        // An abandoned transfer: each piece is taken away unread, so that the owner finishes.
        xcb_delete_property(connection_.xcb(), window_, change.atom);
        deadline_ = Clock::now() + patience;
        return std::nullopt;
    }
    if (stage_ != Stage::pieces) return std::nullopt;
    return take_property(false);
}

std::optional<Selections::Pasted> Selections::take_property(bool first) {
    const Atoms& atoms = connection_.atoms();
    xcb_connection_t* c = connection_.xcb();
    const std::size_t room = reader_ ? reader_->room() : most_paste_bytes;
    const Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c,
        xcb_get_property(c, 1, window_, atoms.paste_property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         static_cast<std::uint32_t>(room / 4 + 1)),
        nullptr));
    if (!reply) {
        stage_ = Stage::idle;
        return std::nullopt;
    }
    // What was not read stays, and the property with it: it is taken away here instead.
    if (reply->bytes_after > 0) xcb_delete_property(c, window_, atoms.paste_property);
    if (first && reply->type == atoms.incr) {
        // Taking the property away asked for the first piece.
        stage_ = Stage::pieces;
        deadline_ = Clock::now() + patience;
        return std::nullopt;
    }
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
    const char* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    if (!first && length == 0) return finish();  // The transfer's last, empty piece.
    // The first piece's type is the text's; any other type is no text this program can read,
    // and gives nothing at once.
    if (!reader_ && reply->type == atoms.utf8_string) reader_.emplace(PasteEncoding::utf8);
    if (!reader_ && reply->type == XCB_ATOM_STRING) reader_.emplace(PasteEncoding::latin1);
    const bool enough = !reader_ || reader_->take(std::string_view(data, length));
    if (first) return finish();
    deadline_ = Clock::now() + patience;
    if (!enough) return std::nullopt;
    std::optional<Pasted> pasted = finish();
    stage_ = Stage::draining;
    return pasted;
}

std::optional<Selections::Pasted> Selections::finish() {
    stage_ = Stage::idle;
    Pasted pasted{ticket_, reader_ ? reader_->characters() : std::u32string()};
    reader_.reset();
    return pasted;
}

std::optional<Selections::Clock::time_point> Selections::deadline() const {
    if (stage_ == Stage::idle) return std::nullopt;
    return deadline_;
}

void Selections::expire(Clock::time_point now) {
    if (stage_ != Stage::idle && now >= deadline_) {
        stage_ = Stage::idle;
        reader_.reset();
    }
}

}  // namespace console::x11
