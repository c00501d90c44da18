// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

inline constexpr int screen_columns = 80;
inline constexpr int screen_rows = 25;
inline constexpr int prompt_row = 25;  // Below the scroll region; only the end prompt writes here.

struct Cell {
    std::uint8_t byte = ' ';
    std::uint8_t foreground = 7;  // 0 to 31; 16 to 31 blink.
    std::uint8_t background = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The 80x25 text screen as the program sees it: the cells, the cursor with its pending wrap,
// the current colours and the scroll region. Plain data and rules, no clock and no threads.
// Rows and columns count from 1.
class TextScreen {
public:
    TextScreen();

    void clear();
    // False, with nothing changed, for a colour outside 0 to 31.
    bool set_colour(int foreground);
    // The background of all later output and of rows blanked from now on; false, with nothing
    // changed, for a colour outside 0 to 15. The program itself keeps black throughout.
    bool set_background(int background);
    // Ends the line first when a text of `length` bytes would not fit on the cursor's row.
    void fit_line(std::size_t length);
    // Writes every byte with its glyph; byte 7 is the caller's (it pauses instead of printing).
    void print(std::string_view bytes, bool end_line);
    void end_line();
    // Limits printing to rows first..last; the cursor is left where it is.
    void set_scroll_region(int first, int last);
    void locate(int row, int column);
    void show_cursor(bool shown) { cursor_shown_ = shown; }
    // Sets one cell as it is, the cursor left alone: a window's own view of the screen (its
    // selection's colours), never the program's printing.
    void put(int row, int column, Cell cell) { cells_[index(row, column)] = cell; }

    const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
    int row() const { return row_; }
    int column() const { return column_; }
    bool wrap_pending() const { return wrap_pending_; }
    bool cursor_shown() const { return cursor_shown_; }
    int foreground() const { return foreground_; }
    int background() const { return background_; }
    // The bytes of one row, for tests and diagnostics.
    std::string row_text(int row) const;

    // Every cell and every piece of state alike; the cells compare as their bytes at once (the
    // window compares each published screen with the last, the fuzz targets after every key).
    friend bool operator==(const TextScreen& a, const TextScreen& b);

private:
    static std::size_t index(int row, int column) {
        return static_cast<std::size_t>((row - 1) * screen_columns + (column - 1));
    }
    void new_line();
    void blank_row(int row);

    std::array<Cell, screen_columns * screen_rows> cells_{};
    int row_ = 1;
    int column_ = 1;
    bool wrap_pending_ = false;
    bool cursor_shown_ = false;
    std::uint8_t foreground_ = 7;
    std::uint8_t background_ = 0;
    int region_first_ = 1;
    int region_last_ = 24;
};

// The whole screen as text, one line a row, with the cursor; a failing test prints it.
std::string to_string(const TextScreen& screen);

}  // namespace console
