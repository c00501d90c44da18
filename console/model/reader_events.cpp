// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/reader_events.h"

namespace console {

namespace {

bool all_blank(std::u32string_view text) {
    return text.find_first_not_of(U' ') == std::u32string_view::npos;
}

}  // namespace

std::vector<Announcement> announcements(const TextChange& change,
                                        std::optional<std::size_t> caret) {
    std::vector<Announcement> told;
    if (!change.inserted.empty()) {
        if (all_blank(change.inserted)) return {{Announcement::Kind::added, change.inserted}};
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
    if (caret == change.at && change.deleted.find(U'\n') == std::u32string::npos)
        told.push_back({Announcement::Kind::removed, change.deleted});
    return told;
}

void ReaderEvents::show(const TextScreen& screen, const CodePage& page, Sink& sink) {
    std::u32string text = reader_text(screen, page);
    const std::optional<std::size_t> cursor = caret_offset(screen, page);
    const std::size_t caret = reader_caret(screen, text, page);
    const std::vector<TextChange> changes = reader_changes(text_, text);
    text_ = std::move(text);
    for (const TextChange& change : changes) {
        sink.text_changed(change);
        for (const Announcement& announcement : announcements(change, cursor))
            sink.announce(announcement);
    }
    if (caret != caret_) {
        caret_ = caret;
        sink.caret_moved(caret_);
    }
}

}  // namespace console
