// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/reader_text.h"

#include <algorithm>
#include <vector>

#include "console/model/screen_text.h"
#include "console/model/text_units.h"

namespace console {

namespace {

// How many cells of its row stand before the cursor: with a wrap pending, all of them, the
// last one's byte just written, so that a blank typed there is a character of the row too.
std::size_t before_cursor(const TextScreen& screen) {
    return static_cast<std::size_t>(screen.column() - (screen.wrap_pending() ? 0 : 1));
}

// A row's characters, its trailing blanks dropped, but for the cursor's row up to the cursor.
std::u32string row_of(const TextScreen& screen, const CodePage& page, int row) {
    std::u32string line;
    line.reserve(screen_columns);
    for (int column = 1; column <= screen_columns; ++column)
        line += shown_character(screen.at(row, column).byte, page);
    std::size_t keep = line.find_last_not_of(U' ') + 1;
    if (screen.cursor_shown() && screen.row() == row) keep = std::max(keep, before_cursor(screen));
    line.resize(keep);
    return line;
}

}  // namespace

std::u32string reader_text(const TextScreen& screen, const CodePage& page) {
    std::u32string text;
    text.reserve(screen_rows * (screen_columns + 1));
    for (int row = 1; row <= screen_rows; ++row) {
        if (row > 1) text += U'\n';
        text += row_of(screen, page, row);
    }
    return text;
}

std::optional<std::size_t> caret_offset(const TextScreen& screen, const CodePage& page) {
    if (!screen.cursor_shown()) return std::nullopt;
    std::size_t offset = 0;
    for (int row = 1; row < screen.row(); ++row) offset += row_of(screen, page, row).size() + 1;
    return offset + before_cursor(screen);
}

std::size_t reader_caret(const TextScreen& screen, std::u32string_view text, const CodePage& page) {
    if (const std::optional<std::size_t> cursor = caret_offset(screen, page)) return *cursor;
    return offset_of_cell(text, screen.row(), screen_columns + 1);
}

std::optional<TextChange> text_change(std::u32string_view before, std::u32string_view after) {
    if (before == after) return std::nullopt;
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return TextChange{prefix,
                      std::u32string(before.substr(prefix, before.size() - prefix - suffix)),
                      std::u32string(after.substr(prefix, after.size() - prefix - suffix))};
}

namespace {

// The text's rows, without their line feeds.
std::vector<std::u32string_view> rows_of(std::u32string_view text) {
    std::vector<std::u32string_view> rows;
    std::size_t start = 0;
    while (true) {
        const std::size_t feed = text.find(U'\n', start);
        if (feed == std::u32string_view::npos) {
            rows.push_back(text.substr(start));
            return rows;
        }
        rows.push_back(text.substr(start, feed - start));
        start = feed + 1;
    }
}

std::u32string_view trimmed(std::u32string_view row) {
    const std::size_t end = row.find_last_not_of(U' ');
    return end == std::u32string_view::npos ? std::u32string_view{} : row.substr(0, end + 1);
}

// How many rows that show something stand `shift` rows higher than before, among the first
// `block` rows.
int kept_rows(const std::vector<std::u32string_view>& before,
              const std::vector<std::u32string_view>& after, std::size_t block, std::size_t shift) {
    int kept = 0;
    for (std::size_t row = 0; row + shift < block; ++row) {
        const std::u32string_view shown = trimmed(after[row]);
        if (!shown.empty() && shown == trimmed(before[row + shift])) ++kept;
    }
    return kept;
}

// A row's own change, at `start` where the row begins in the text as it stands.
void change_row(std::u32string_view before, std::u32string_view after, std::size_t start,
                std::vector<TextChange>& changes) {
    if (std::optional<TextChange> change = text_change(before, after)) {
        change->at += start;
        changes.push_back(std::move(*change));
    }
}

}  // namespace

std::vector<TextChange> reader_changes(std::u32string_view before, std::u32string_view after) {
    if (before == after) return {};
    const std::vector<std::u32string_view> old_rows = rows_of(before);
    const std::vector<std::u32string_view> new_rows = rows_of(after);
    // Texts not of the screen's rows: one change.
    if (old_rows.size() != new_rows.size() || old_rows.size() < 2)
        return {*text_change(before, after)};
    // The rows above the last scroll; the last stays where it is.
    const std::size_t block = old_rows.size() - 1;
    std::size_t shift = 0;
    int best = kept_rows(old_rows, new_rows, block, 0);
    for (std::size_t k = 1; k < block; ++k)
        if (const int kept = kept_rows(old_rows, new_rows, block, k); kept > best) {
            best = kept;
            shift = k;
        }
    const bool showed_something = std::any_of(old_rows.begin(), old_rows.end(),
                                              [](auto row) { return !trimmed(row).empty(); });
    if (best == 0 && showed_something) return {*text_change(before, after)};

    std::vector<TextChange> changes;
    if (shift > 0) {
        // The rows that left at the top.
        std::size_t lost = 0;
        for (std::size_t row = 0; row < shift; ++row) lost += old_rows[row].size() + 1;
        changes.push_back({0, std::u32string(before.substr(0, lost)), {}});
    }
    std::size_t at = 0;  // Where the next row starts in the text as it stands.
    for (std::size_t row = 0; row + shift < block; ++row) {
        change_row(old_rows[row + shift], new_rows[row], at, changes);
        at += new_rows[row].size() + 1;
    }
    if (shift > 0) {
        // The new rows at the bottom: their line feeds, then each one's text.
        changes.push_back({at, {}, std::u32string(shift, U'\n')});
        for (std::size_t row = block - shift; row < block; ++row) {
            change_row({}, new_rows[row], at, changes);
            at += new_rows[row].size() + 1;
        }
    }
    change_row(old_rows[block], new_rows[block], at, changes);
    return changes;
}

}  // namespace console
