// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A second text screen, kept deliberately plain for the fuzz target to compare the real one
// with: a 25x80 array and the screen rules as they read, one step at a time. A cursor past
// column 80 stands for the wrap that a byte in column 80 left pending.
#include <array>
#include <cstdint>
#include <string_view>

namespace fuzzing {

struct PlainCell {
    std::uint8_t byte = ' ';
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
};

struct PlainScreen {
    std::array<std::array<PlainCell, 80>, 25> cells;  // [row - 1][column - 1]
    int row = 1;
    int column = 1;  // 81: the wrap is pending.
    int foreground = 7;
    int background = 0;
    int first = 1;  // The scroll region.
    int last = 24;

    void blank(int r) {
        for (int c = 1; c <= 80; ++c)
            cells[r - 1][c - 1] = {' ', std::uint8_t(foreground), std::uint8_t(background)};
    }

    // Column 1 of the next row; on the region's last row the region moves up instead.
    void line_end() {
        column = 1;
        if (row != last) {
            row = row + 1;
            return;
        }
        for (int r = first; r < last; ++r) cells[r - 1] = cells[r];
        blank(last);
    }

    void print(std::string_view text, bool end) {
        for (char b : text) {
            if (column == 81) line_end();
            cells[row - 1][column - 1] = {std::uint8_t(b), std::uint8_t(foreground),
                                          std::uint8_t(background)};
            column = column + 1;
        }
        if (end) line_end();
    }

    void clear() {
        for (int r = 1; r <= 25; ++r) blank(r);
        row = 1;
        column = 1;
    }

    bool set_colour(int colour) {
        if (colour < 0 || colour > 31) return false;
        foreground = colour;
        return true;
    }

    void fit_line(int length) {
        if (column != 1 && column != 81 && column + length - 1 > 80) line_end();
    }
};

}  // namespace fuzzing
