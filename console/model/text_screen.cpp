// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/text_screen.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace console {

// A cell's bytes are its three values and nothing else, so equal bytes are equal cells.
static_assert(std::has_unique_object_representations_v<Cell>);

bool operator==(const TextScreen& a, const TextScreen& b) {
    return std::memcmp(a.cells_.data(), b.cells_.data(), sizeof a.cells_) == 0 &&
           a.row_ == b.row_ && a.column_ == b.column_ && a.wrap_pending_ == b.wrap_pending_ &&
           a.cursor_shown_ == b.cursor_shown_ && a.foreground_ == b.foreground_ &&
           a.background_ == b.background_ && a.region_first_ == b.region_first_ &&
           a.region_last_ == b.region_last_;
}

TextScreen::TextScreen() = default;

void TextScreen::clear() {
    for (int row = 1; row <= screen_rows; ++row) blank_row(row);
    row_ = 1;
    column_ = 1;
    wrap_pending_ = false;
}

bool TextScreen::set_colour(int foreground) {
    if (foreground < 0 || foreground > 31) return false;
    foreground_ = static_cast<std::uint8_t>(foreground);
    return true;
}

bool TextScreen::set_background(int background) {
    if (background < 0 || background > 15) return false;
    background_ = static_cast<std::uint8_t>(background);
    return true;
}

void TextScreen::fit_line(std::size_t length) {
    if (column_ != 1 && !wrap_pending_ &&
        static_cast<std::size_t>(column_) + length - 1 > screen_columns)
        new_line();
}

void TextScreen::print(std::string_view bytes, bool end_line) {
    for (const char c : bytes) {
        // A byte that landed in column 80 left the wrap pending; the next byte goes below it.
        if (wrap_pending_) new_line();
        cells_[index(row_, column_)] = {static_cast<std::uint8_t>(c), foreground_, background_};
        if (column_ == screen_columns)
            wrap_pending_ = true;
        else
            ++column_;
    }
    if (end_line) this->end_line();
}

void TextScreen::end_line() {
    // A pending wrap and the line end are one move, so a full row leaves no empty row behind.
    new_line();
}

void TextScreen::set_scroll_region(int first, int last) {
    region_first_ = std::clamp(first, 1, screen_rows);
    region_last_ = std::clamp(last, region_first_, screen_rows);
}

void TextScreen::locate(int row, int column) {
    row_ = std::clamp(row, 1, screen_rows);
    column_ = std::clamp(column, 1, screen_columns);
    wrap_pending_ = false;
}

std::string TextScreen::row_text(int row) const {
    std::string text(screen_columns, ' ');
    for (int column = 1; column <= screen_columns; ++column)
        text[static_cast<std::size_t>(column - 1)] = static_cast<char>(at(row, column).byte);
    return text;
}

void TextScreen::new_line() {
    wrap_pending_ = false;
    column_ = 1;
    if (row_ < region_last_) {
        ++row_;
        return;
    }
    auto first = cells_.begin() + static_cast<std::ptrdiff_t>(index(region_first_, 1));
    auto last = cells_.begin() + static_cast<std::ptrdiff_t>(index(region_last_, 1));
    std::copy(first + screen_columns, last + screen_columns, first);
    blank_row(region_last_);
}

void TextScreen::blank_row(int row) {
    auto first = cells_.begin() + static_cast<std::ptrdiff_t>(index(row, 1));
    std::fill(first, first + screen_columns, Cell{' ', foreground_, background_});
}

std::string to_string(const TextScreen& screen) {
    std::string out;
    for (int row = 1; row <= screen_rows; ++row) {
        std::string line = screen.row_text(row);
        for (char& c : line)
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '.';
        line.erase(line.find_last_not_of(' ') + 1);
        if (row < 10) out += ' ';
        out += std::to_string(row);
        out += '|';
        out += line;
        out += '\n';
    }
    out += "cursor " + std::to_string(screen.row()) + "," + std::to_string(screen.column()) +
           (screen.wrap_pending() ? " wrap pending" : "") +
           (screen.cursor_shown() ? " shown" : "") + "\n";
    return out;
}

}  // namespace console
