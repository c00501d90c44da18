// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/reader_events.h"

namespace console {

namespace {

bool all_blank(std::u32string_view text) {
    return text.find_first_not_of(U' ') == std::u32string_view::npos;
}

}  // namespace

std::vector<Announcement> announcements(const TextChange& change,
                                        std::optional<std::size_t> typed_at,
                                        std::optional<std::size_t> typing_at) {
    std::vector<Announcement> told;
    if (!change.inserted.empty()) {
        if (all_blank(change.inserted)) {
            if (typed_at == change.at) told.push_back({Announcement::Kind::added, change.inserted});
            return told;
        }
        std::size_t start = 0;
        while (start <= change.inserted.size()) {
            std::size_t end = change.inserted.find(U'\n', start);
            if (end == std::u32string::npos) end = change.inserted.size();
            std::u32string line = change.inserted.substr(start, end - start);
            line.erase(line.find_last_not_of(U' ') + 1);
            line.erase(0, line.find_first_not_of(U' '));
            if (!line.empty()) told.push_back({Announcement::Kind::added, std::move(line)});
            start = end + 1;
        }
        return told;
    }
    if (typing_at == change.at && change.deleted.find(U'\n') == std::u32string::npos)
        told.push_back({Announcement::Kind::removed, change.deleted});
    return told;
}

void ReaderEvents::show(const TextScreen& screen, const CodePage& page, Sink& sink) {
    std::u32string text = reader_text(screen, page);
    const std::size_t caret = reader_caret(screen, text, page);
    // Where the next typed character goes, while the cursor shows: at the caret, or with a wrap
    // pending at the next row's start, past the line feed where the caret stands (a Backspace
    // that undid a wrap erased the letter there).
    std::optional<std::size_t> typing_at;
    if (screen.cursor_shown()) typing_at = caret + (screen.wrap_pending() ? 1 : 0);
    const std::vector<TextChange> changes = reader_changes(text_, text);
    text_ = std::move(text);
    std::optional<std::size_t> typed_at = typing_at_;
    for (const TextChange& change : changes) {
        sink.text_changed(change);
        for (const Announcement& announcement : announcements(change, typed_at, typing_at))
            sink.announce(announcement);
        // A change wholly before where the character went moves that place with the text.
        if (typed_at && change.at + change.deleted.size() <= *typed_at)
            *typed_at = *typed_at + change.inserted.size() - change.deleted.size();
    }
    typing_at_ = typing_at;
    if (caret != caret_) {
        caret_ = caret;
        sink.caret_moved(caret_);
    }
}

}  // namespace console
