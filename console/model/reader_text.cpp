// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/reader_text.h"

#include <algorithm>

#include "console/model/screen_text.h"
#include "console/model/text_units.h"

namespace console {

namespace {

// A row's characters, its trailing blanks dropped, but for the cursor's row up to the cursor.
std::u32string row_of(const TextScreen& screen, const CodePage& page, int row) {
    std::u32string line;
    for (int column = 1; column <= screen_columns; ++column)
        line += shown_character(screen.at(row, column).byte, page);
    std::size_t keep = line.find_last_not_of(U' ') + 1;
    if (screen.cursor_shown() && screen.row() == row)
        keep = std::max<std::size_t>(keep, static_cast<std::size_t>(screen.column() - 1));
    line.resize(keep);
    return line;
}

}  // namespace

std::u32string reader_text(const TextScreen& screen, const CodePage& page) {
    std::u32string text;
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
    return offset + static_cast<std::size_t>(screen.column() - 1);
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

}  // namespace console
