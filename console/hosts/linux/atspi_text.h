// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/hosts/linux/atspi_tree.h"
#include "console/model/text_units.h"

namespace console::linux_hosts::atspi {

// The terminal's Text interface on the screen's reader text, as plain functions of a walk
// through the text and the arguments a reader sends. Every offset is taken into the text before
// anything else (a negative one, as -1 means in AT-SPI, is the text's end), so that no call's
// work grows with its arguments: each walks the text a few times at most, which the walk counts.

// The characters from `start` to `end`.
std::u32string text_between(TextWalk& walk, std::int32_t start, std::int32_t end);
// The unit of an AT-SPI text boundary (GetTextBeforeOffset and the like: character, word start
// or end, sentence, line) and of a granularity (GetStringAtOffset: character, word, sentence,
// line, paragraph); an unknown one is a line.
TextUnit unit_of_boundary(std::uint32_t boundary);
TextUnit unit_of_granularity(std::uint32_t granularity);
// The unit before, at or after the offset's.
enum class Around { before, at, after };
TextSpan unit_around(TextWalk& walk, std::int32_t offset, TextUnit unit, Around where);
// The character at the offset; 0 past the text.
std::int32_t character_at(TextWalk& walk, std::int32_t offset);
// Where the character at the offset is shown, in its cell; an offset outside the text is taken
// to its nearest end. A range's extents hold its characters' cells, at least its first's.
Rect character_extents(TextWalk& walk, std::int32_t offset, const Placing& placing,
                       std::uint32_t coordinates);
Rect range_extents(TextWalk& walk, std::int32_t start, std::int32_t end, const Placing& placing,
                   std::uint32_t coordinates);

}  // namespace console::linux_hosts::atspi
