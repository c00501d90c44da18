// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/linux/atspi_text.h"

#include <algorithm>

#include "console/model/picture.h"

namespace console::linux_hosts::atspi {

namespace {

// An offset within the text; a negative one is its end.
std::size_t clamped(std::u32string_view text, std::int32_t offset) {
    if (offset < 0) return text.size();
    return std::min(static_cast<std::size_t>(offset), text.size());
}

// An offset within the text; a negative one is its start.
std::size_t clamped_from_start(std::u32string_view text, std::int32_t offset) {
    return offset < 0 ? 0 : clamped(text, offset);
}

Rect cell_extents(TextCell cell, const Placing& placing, std::uint32_t coordinates) {
    const int column = std::min(cell.column, screen_columns);
    const int row = std::min(cell.row, screen_rows);
    Rect r = placed(cell_pixels({row, row, column, column}), placing.picture, 1 << 20, 1 << 20);
    if (coordinates == coordinates_screen && placing.window) {
        r.x += placing.window->x;
        r.y += placing.window->y;
    }
    return r;
}

// Where both are shown; a cell the window does not show adds nothing.
Rect joined(const Rect& a, const Rect& b) {
    if (b.empty()) return a;
    if (a.empty()) return b;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.right(), b.right()), y1 = std::max(a.bottom(), b.bottom());
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

std::u32string text_between(TextWalk& walk, std::int32_t start, std::int32_t end) {
    const std::u32string_view text = walk.text();
    const std::size_t from = clamped(text, start);
    const std::size_t to = std::max(from, clamped(text, end));
    std::u32string range;
    for (std::size_t at = from; at < to; ++at) range += walk.at(at);
    return range;
}

TextUnit unit_of_boundary(std::uint32_t boundary) {
    if (boundary == 0) return TextUnit::character;
    if (boundary == 1 || boundary == 2) return TextUnit::word;
    return TextUnit::line;
}

TextUnit unit_of_granularity(std::uint32_t granularity) {
    if (granularity == 0) return TextUnit::character;
    if (granularity == 1) return TextUnit::word;
    return TextUnit::line;
}

TextSpan unit_around(TextWalk& walk, std::int32_t offset, TextUnit unit, Around where) {
    const std::size_t size = walk.text().size();
    TextSpan span = walk.enclosing_unit(clamped(walk.text(), offset), unit);
    if (where == Around::before)
        span = span.start == 0 ? TextSpan{} : walk.enclosing_unit(span.start - 1, unit);
    if (where == Around::after)
        span = span.end >= size ? TextSpan{size, size} : walk.enclosing_unit(span.end, unit);
    return span;
}

std::int32_t character_at(TextWalk& walk, std::int32_t offset) {
    if (offset < 0 || static_cast<std::size_t>(offset) >= walk.text().size()) return 0;
    return static_cast<std::int32_t>(walk.at(static_cast<std::size_t>(offset)));
}

Rect character_extents(TextWalk& walk, std::int32_t offset, const Placing& placing,
                       std::uint32_t coordinates) {
    return cell_extents(walk.cell_of_offset(clamped_from_start(walk.text(), offset)), placing,
                        coordinates);
}

Rect range_extents(TextWalk& walk, std::int32_t start, std::int32_t end, const Placing& placing,
                   std::uint32_t coordinates) {
    const std::u32string_view text = walk.text();
    // The characters from the first to the one before `end`, at least the first, each offset
    // taken into the text: one walk from the first to the last.
    const auto last_offset = std::max<std::int64_t>(start, std::int64_t{end} - 1);
    const std::size_t first = clamped_from_start(text, start);
    const std::size_t last =
        std::min(static_cast<std::size_t>(std::max<std::int64_t>(last_offset, 0)), text.size());
    TextCell cell = walk.cell_of_offset(first);
    Rect all = cell_extents(cell, placing, coordinates);
    for (std::size_t at = first; at < last; ++at) {
        if (walk.at(at) == U'\n') {
            ++cell.row;
            cell.column = 1;
        } else {
            ++cell.column;
        }
        all = joined(all, cell_extents(cell, placing, coordinates));
    }
    return all;
}

}  // namespace console::linux_hosts::atspi
