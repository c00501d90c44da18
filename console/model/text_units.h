// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

namespace console {

// The units a screen reader moves through the screen's reader text by (reader_text in
// console/model/reader_text.h), as boundaries between its characters: every character; a word
// from the first of its letters to the next word, the blanks after it its own; a line from the
// first cell of a row to the first of the next, its line feed with it; the whole text. A
// row's blanks before its first word belong to no word but the row's start.
enum class TextUnit { character, word, line, document };

// A boundary is where a unit starts (or the text ends); 0 and the text's end always are.
// The first boundary after `at`, or the text's end; the last one before it, or 0.
std::size_t next_boundary(std::u32string_view text, std::size_t at, TextUnit unit);
std::size_t previous_boundary(std::u32string_view text, std::size_t at, TextUnit unit);

// The unit that holds the character at `at` (at the text's end: its last unit).
struct TextSpan {
    std::size_t start = 0;
    std::size_t end = 0;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};
TextSpan enclosing_unit(std::u32string_view text, std::size_t at, TextUnit unit);

// Where the cell at `row`, `column` (from 1) is in the text: on its row's line, no further
// than the line's end.
std::size_t offset_of_cell(std::u32string_view text, int row, int column);
// The row and column (from 1) of the character at `at`.
struct TextCell {
    int row = 1;
    int column = 1;
    friend bool operator==(const TextCell&, const TextCell&) = default;
};
TextCell cell_of_offset(std::u32string_view text, std::size_t at);

// The same walks through one text, counting the characters they look at: a screen reader's
// query is answered in work bounded by the screen, whatever it asks, and its tests count it.
class TextWalk {
public:
    explicit TextWalk(std::u32string_view text) : text_(text) {}

    std::u32string_view text() const { return text_; }
    // Whether a unit starts (or the text ends) at `at`.
    bool is_boundary(std::size_t at, TextUnit unit);
    std::size_t next_boundary(std::size_t at, TextUnit unit);
    std::size_t previous_boundary(std::size_t at, TextUnit unit);
    TextSpan enclosing_unit(std::size_t at, TextUnit unit);
    std::size_t offset_of_cell(int row, int column);
    TextCell cell_of_offset(std::size_t at);
    // The character at `at`, counted.
    char32_t at(std::size_t offset) {
        ++steps_;
        return text_[offset];
    }
    // The characters looked at so far.
    std::size_t steps() const { return steps_; }

private:
    std::u32string_view text_;
    std::size_t steps_ = 0;
};

}  // namespace console
