// SPDX-License-Identifier: GPL-2.0-or-later
// The picture's painting of changed cells: from the whole render of one screen, painting any
// area that covers every cell that looks different on a second screen (its bytes, colours,
// blink or cursor) leaves exactly the whole render of the second, in a picture of any pitch,
// with nothing written beside the picture; painted as the palette's colour numbers (the
// Wayland window's copy), the same, each number naming its pixel's colour.
//
// Input: the two screens' cells (a few runs of bytes at places and colours of the input's
// choosing), their cursors and blink phases, and how far the painted area reaches beyond the
// changed cells.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/model/picture.h"
#include "fuzz/fuzz_input.h"

namespace {

using console::BlinkPhase;
using console::CellArea;
using console::TextScreen;

constexpr std::uint32_t beside = 0xDEADBEEF;  // Pixels that no colour of the palette gives.
constexpr std::uint8_t beside_number = 0xEE;  // Nor a number of the palette's colours.
constexpr int widest_pitch = console::picture_width + 16;
constexpr auto pixels_at_most = static_cast<std::size_t>(widest_pitch) * console::picture_height;

void fill(fuzzing::Input& input, TextScreen& screen) {
    for (int runs = input.byte() % 8; runs > 0; --runs) {
        screen.set_colour(input.byte() % 32);
        screen.locate(input.number(1, 25), input.number(1, 80));
        screen.print(input.bytes(input.byte() % 100), false);
    }
    screen.locate(input.number(1, 25), input.number(1, 80));
    screen.show_cursor(input.byte() & 1);
}

BlinkPhase phase_of(std::uint8_t bits) {
    return {(bits & 1) != 0, (bits & 2) != 0};
}

bool cursor_drawn(const TextScreen& s, BlinkPhase phase, int row, int column) {
    return s.cursor_shown() && phase.cursor_on && s.row() == row && s.column() == column;
}

// Whether a cell may look different on the second screen than on the first.
bool changed(const TextScreen& a, BlinkPhase pa, const TextScreen& b, BlinkPhase pb, int row,
             int column) {
    const console::Cell& ca = a.at(row, column);
    const console::Cell& cb = b.at(row, column);
    if (!(ca == cb)) return true;
    if (cb.foreground >= 16 && pa.text_visible != pb.text_visible) return true;
    return cursor_drawn(a, pa, row, column) != cursor_drawn(b, pb, row, column);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input input(data, size);
    TextScreen first;
    fill(input, first);
    TextScreen second = first;
    fill(input, second);
    const BlinkPhase first_phase = phase_of(input.byte());
    const BlinkPhase second_phase = phase_of(input.byte());
    const int pitch =
        console::picture_width + input.byte() % (widest_pitch - console::picture_width + 1);

    CellArea area{26, 0, 81, 0};
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            if (changed(first, first_phase, second, second_phase, row, column)) {
                area.first_row = std::min(area.first_row, row);
                area.last_row = std::max(area.last_row, row);
                area.first_column = std::min(area.first_column, column);
                area.last_column = std::max(area.last_column, column);
            }
    if (area.first_row > area.last_row) area = {input.number(1, 25), 0, input.number(1, 80), 0};
    // Any larger area will do as well: widen it by as much as the input says.
    area.first_row = std::max(1, area.first_row - input.byte() % 26);
    area.last_row = std::clamp(area.last_row + input.byte() % 26, area.first_row, 25);
    area.first_column = std::max(1, area.first_column - input.byte() % 81);
    area.last_column = std::clamp(area.last_column + input.byte() % 81, area.first_column, 80);

    // The window's pixels: the picture in the left of each pitch-wide pixel row. The buffers
    // live across inputs (a fresh megabyte an input costs its pages' faults); each input fills
    // them anew, so that nothing of the last input's painting can pass for this one's.
    static std::vector<std::uint32_t> window(pixels_at_most);
    std::fill(window.begin(), window.end(), beside);
    console::paint_cells(first, first_phase, {}, window.data(), pitch);
    console::paint_cells(second, second_phase, area, window.data(), pitch);

    // The whole render of the second screen, into a picture of its own kept across inputs.
    static console::Picture whole;
    console::paint_rows(second, second_phase, 1, console::screen_rows, whole);
    const std::vector<std::uint32_t> margin(
        static_cast<std::size_t>(pitch - console::picture_width), beside);
    for (int y = 0; y < console::picture_height; ++y) {
        // Row by row in one comparison each, so that the fuzzer's time goes to the painting.
        const auto row = window.begin() + static_cast<std::ptrdiff_t>(y) * pitch;
        const std::uint32_t* want =
            whole.data() + static_cast<std::ptrdiff_t>(y) * console::picture_width;
        if (!std::equal(row, row + console::picture_width, want))
            fuzzing::fail("pixel row " + std::to_string(y) + " differs from the whole render");
        if (!std::equal(margin.begin(), margin.end(), row + console::picture_width))
            fuzzing::fail("pixel row " + std::to_string(y) + " painted beside the picture");
    }
    const auto past_rows = static_cast<std::ptrdiff_t>(pitch) * console::picture_height;
    if (std::any_of(window.begin() + past_rows, window.end(), [](auto p) { return p != beside; }))
        fuzzing::fail("painted below the picture's last pixel row");

    static std::vector<std::uint8_t> numbers(pixels_at_most);
    std::fill(numbers.begin(), numbers.end(), beside_number);
    console::paint_cell_colours(first, first_phase, {}, numbers.data(), pitch);
    console::paint_cell_colours(second, second_phase, area, numbers.data(), pitch);
    static std::vector<std::uint32_t> named(console::picture_width);
    for (int y = 0; y < console::picture_height; ++y) {
        const std::uint8_t* row = numbers.data() + static_cast<std::ptrdiff_t>(y) * pitch;
        const std::uint32_t* want =
            whole.data() + static_cast<std::ptrdiff_t>(y) * console::picture_width;
        if (std::any_of(row, row + console::picture_width, [](std::uint8_t n) { return n > 15; }))
            fuzzing::fail("colour number row " + std::to_string(y) + " holds no colour's number");
        std::transform(row, row + console::picture_width, named.begin(),
                       [](std::uint8_t n) { return console::palette[n]; });
        if (!std::equal(named.begin(), named.end(), want))
            fuzzing::fail("colour number row " + std::to_string(y) +
                          " differs from the whole render");
        if (std::any_of(row + console::picture_width, row + pitch,
                        [](std::uint8_t n) { return n != beside_number; }))
            fuzzing::fail("colour number row " + std::to_string(y) + " painted beside the picture");
    }
    if (std::any_of(numbers.begin() + past_rows, numbers.end(),
                    [](auto n) { return n != beside_number; }))
        fuzzing::fail("colour numbers painted below the picture's last pixel row");
    return 0;
}
