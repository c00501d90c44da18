// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/model/pc_keys.h"
#include "console/model/picture.h"
#include "console/model/text_screen.h"

namespace console {

// A message box as the runtime asks for one: the error report (Yes/No) or a critical error (OK).
enum class BoxButtons { ok, yes_no };
enum class BoxAnswer { ok, yes, no, failed };

struct MessageBox {
    std::string title;
    std::string text;  // Lines separated by "\n".
    BoxButtons buttons = BoxButtons::ok;
};

// What Ctrl+C in a box copies, as a Windows message box gives it: the title, the text and the
// buttons between lines of dashes, each line ended by `line_end`.
std::string box_copy_text(const MessageBox& box, std::string_view line_end);

// The keys a message box tells apart.
enum class BoxKey { enter, space, tab, shift_tab, left, right, escape, character, other };

// A key-down as a message box tells its keys apart: Enter, Space, Tab, Shift+Tab, the arrows
// left and right, Esc, or the byte of a character (Y or N answer a Yes/No box).
struct BoxPress {
    BoxKey key = BoxKey::other;
    char character = 0;
};
BoxPress box_press(const KeyDown& down);

// A message box laid out as a small text screen in the program's glyphs and palette: the text's
// lines, then a row of buttons, the focused one marked. The host draws its screen at the main
// window's factor and feeds it keys and clicks; the first answer ends it, so the host stops
// feeding it then. The title is not drawn: it belongs on the box's window.
class BoxDialog {
public:
    // A box at least `least_columns` wide (at most the screen's 80): a window that draws its own
    // title bar above the box widens it so that the bar shows the whole title.
    explicit BoxDialog(const MessageBox& box, int least_columns = 0);

    int columns() const { return columns_; }  // The box's size in cells.
    int rows() const { return rows_; }
    int width() const { return columns_ * cell_width; }  // In pixels at factor 1.
    int height() const { return rows_ * cell_height; }
    // Rows 1..rows() and columns 1..columns() of this screen hold the box (paint them with
    // paint_cells); the cursor is not shown.
    const TextScreen& screen() const { return screen_; }

    // A key pressed while the box has the focus. `character` is the byte the key types: for
    // BoxKey::character, Y, y, N and n answer a Yes/No box at once, as its access keys do.
    // Returns the answer when the key gives one; otherwise the focus may have moved (screen()
    // changed).
    std::optional<BoxAnswer> press(BoxKey key, char character = 0);
    // A key-down from the window system, or its auto-repeat (`repeat`): a held key moves
    // between the buttons again and again, but never answers twice.
    std::optional<BoxAnswer> press(const KeyDown& down, bool repeat = false);
    // Whether a held key goes on acting in the box: the keys that move between the buttons.
    static bool repeats(const KeyDown& down);
    // A click (button release) at pixel (x, y) of the box at factor 1: the button under it.
    std::optional<BoxAnswer> click(int x, int y) const;
    // The answer that closing the box's window gives: No for Yes/No, OK for OK.
    BoxAnswer answer_on_close() const;
    int focused() const { return focused_; }  // The focused button, 0 the first (Yes, or OK).
    // What pressing a button gives, by its index.
    BoxAnswer answer_of(int button) const;

private:
    int button_count() const;
    int button_column(int button) const;  // The button's first column.
    void draw_buttons();

    BoxButtons buttons_ = BoxButtons::ok;
    TextScreen screen_;
    int columns_ = 0;
    int rows_ = 0;
    int button_row_ = 0;
    int first_button_column_ = 0;
    int focused_ = 0;
};

}  // namespace console
