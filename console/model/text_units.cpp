// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/text_units.h"

#include <algorithm>

namespace console {

namespace {

bool blank(char32_t c) {
    return c == U' ' || c == U'\n';
}

}  // namespace

bool TextWalk::is_boundary(std::size_t at, TextUnit unit) {
    ++steps_;
    const std::u32string_view text = text_;
    if (at == 0 || at >= text.size()) return true;
    const bool line_start = text[at - 1] == U'\n';
    switch (unit) {
        case TextUnit::character:
            return true;
        case TextUnit::word:
            return line_start || (!blank(text[at]) && text[at - 1] == U' ');
        case TextUnit::line:
            return line_start;
        case TextUnit::document:
            return false;
    }
    return false;
}

std::size_t TextWalk::next_boundary(std::size_t at, TextUnit unit) {
    if (at >= text_.size()) return text_.size();
    std::size_t next = at + 1;
    while (!is_boundary(next, unit)) ++next;
    return next;
}

std::size_t TextWalk::previous_boundary(std::size_t at, TextUnit unit) {
    if (at == 0) return 0;
    std::size_t previous = std::min(at, text_.size()) - 1;
    while (!is_boundary(previous, unit)) --previous;
    return previous;
}

TextSpan TextWalk::enclosing_unit(std::size_t at, TextUnit unit) {
    at = std::min(at, text_.size());
    const std::size_t start =
        is_boundary(at, unit) && at < text_.size() ? at : previous_boundary(at, unit);
    return {start, next_boundary(start, unit)};
}

std::size_t TextWalk::offset_of_cell(int row, int column) {
    std::size_t start = 0;
    for (int line = 1; line < row && start < text_.size(); ++line) {
        const std::size_t feed = text_.find(U'\n', start);
        if (feed == std::u32string_view::npos) {
            steps_ += text_.size() - start;
            return text_.size();
        }
        steps_ += feed + 1 - start;
        start = feed + 1;
    }
    const std::size_t feed = text_.find(U'\n', start);
    const std::size_t end = feed == std::u32string_view::npos ? text_.size() : feed;
    steps_ += end - start;
    return std::min(start + static_cast<std::size_t>(std::max(column - 1, 0)), end);
}

TextCell TextWalk::cell_of_offset(std::size_t at) {
    at = std::min(at, text_.size());
    steps_ += at;
    const std::u32string_view before = text_.substr(0, at);
    const int row = 1 + static_cast<int>(std::count(before.begin(), before.end(), U'\n'));
    const std::size_t feed = before.rfind(U'\n');
    const std::size_t start = feed == std::u32string_view::npos ? 0 : feed + 1;
    return {row, 1 + static_cast<int>(at - start)};
}

std::size_t next_boundary(std::u32string_view text, std::size_t at, TextUnit unit) {
    return TextWalk(text).next_boundary(at, unit);
}

std::size_t previous_boundary(std::u32string_view text, std::size_t at, TextUnit unit) {
    return TextWalk(text).previous_boundary(at, unit);
}

TextSpan enclosing_unit(std::u32string_view text, std::size_t at, TextUnit unit) {
    return TextWalk(text).enclosing_unit(at, unit);
}

std::size_t offset_of_cell(std::u32string_view text, int row, int column) {
    return TextWalk(text).offset_of_cell(row, column);
}

TextCell cell_of_offset(std::u32string_view text, std::size_t at) {
    return TextWalk(text).cell_of_offset(at);
}

}  // namespace console
