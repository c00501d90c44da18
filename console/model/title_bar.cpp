// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/title_bar.h"

#include <algorithm>

#include "console/model/picture.h"

namespace console {
namespace {

// A button is three cells, its glyph in the middle one; the main window's close button stands
// a column apart from the other two, so that a slip does not close the window.
constexpr int button_columns = 3;
constexpr int title_column = 2;  // A column of bar before the title.

// Light grey on blue, greyed out while the window is not the active one; the buttons are black
// glyphs on light grey faces, the disabled one's glyph dark grey. Under the pointer the close
// button turns light red with a white glyph, the minimise button white.
constexpr int title_ink = 7;
constexpr int active_paper = 1;
constexpr int inactive_paper = 8;
constexpr int face_paper = 7;
constexpr int face_ink = 0;
constexpr int disabled_ink = 8;
constexpr int lit_close_paper = 12;
constexpr int lit_close_ink = 15;
constexpr int lit_paper = 15;

constexpr char minimise_glyph = '\x1F';  // A triangle pointing down.
constexpr char maximise_glyph = '\x1E';  // A triangle pointing up.
constexpr char close_glyph = 'x';

// The columns right of the title: a column of bar, then the buttons.
int buttons_span(BarButtons buttons) {
    return buttons == BarButtons::window ? 1 + 3 * button_columns + 1 : 1 + button_columns;
}

}  // namespace

TitleBar::TitleBar(BarButtons buttons, std::string_view title, int columns)
    : buttons_(buttons),
      title_(title),
      columns_(std::clamp(columns, columns_for(buttons, ""), screen_columns)) {}

int TitleBar::columns_for(BarButtons buttons, std::string_view title) {
    const int wanted = title_column + static_cast<int>(title.size()) + buttons_span(buttons) - 1;
    return std::min(wanted, screen_columns);
}

int TitleBar::first_column(BarPart part) const {
    const int close = columns_ - button_columns + 1;
    switch (part) {
        case BarPart::close:
            return close;
        case BarPart::maximise:
            return buttons_ == BarButtons::window ? close - 1 - button_columns : 0;
        case BarPart::minimise:
            return buttons_ == BarButtons::window ? close - 1 - 2 * button_columns : 0;
        case BarPart::title:
            return title_column;
        case BarPart::nothing:
            return 0;
    }
    return 0;
}

Rect TitleBar::area(BarPart part, int factor) const {
    const int first = first_column(part);
    if (first == 0) return {};
    int cells = button_columns;
    if (part == BarPart::title) {
        const int room = columns_ - buttons_span(buttons_) - title_column + 1;
        cells = std::min(static_cast<int>(title_.size()), room);
    }
    return {(first - 1) * cell_width * factor, 0, cells * cell_width * factor,
            cell_height * factor};
}

BarPart TitleBar::part_at(int x, int y, int factor) const {
    if (factor < 1 || x < 0 || y < 0 || x >= width() * factor || y >= height() * factor)
        return BarPart::nothing;
    const int column = x / (cell_width * factor) + 1;
    for (const BarPart button : {BarPart::minimise, BarPart::maximise, BarPart::close}) {
        const int first = first_column(button);
        if (first != 0 && column >= first && column < first + button_columns) return button;
    }
    return BarPart::title;
}

TextScreen TitleBar::cells(BarLook look) const {
    TextScreen screen;
    screen.set_scroll_region(1, screen_rows);
    screen.set_colour(title_ink);
    screen.set_background(look.active ? active_paper : inactive_paper);
    screen.locate(1, 1);
    screen.print(std::string(static_cast<std::size_t>(columns_), ' '), false);
    const Rect title = area(BarPart::title, 1);
    screen.locate(1, title_column);
    screen.print(
        std::string_view(title_).substr(0, static_cast<std::size_t>(title.width) / cell_width),
        false);
    for (const BarPart button : {BarPart::minimise, BarPart::maximise, BarPart::close}) {
        const int first = first_column(button);
        if (first == 0) continue;
        const bool lit = look.lit == button && enabled(button);
        int ink = enabled(button) ? face_ink : disabled_ink;
        int paper = face_paper;
        if (lit) {
            ink = button == BarPart::close ? lit_close_ink : face_ink;
            paper = button == BarPart::close ? lit_close_paper : lit_paper;
        }
        const char glyph = button == BarPart::minimise   ? minimise_glyph
                           : button == BarPart::maximise ? maximise_glyph
                                                         : close_glyph;
        screen.set_colour(ink);
        screen.set_background(paper);
        screen.locate(1, first);
        screen.print(std::string{' ', glyph, ' '}, false);
    }
    return screen;
}

void TitleBar::paint(BarLook look, std::uint32_t* pixels, int pitch) const {
    paint_cells(cells(look), {}, {1, title_bar_rows, 1, columns_}, pixels, pitch);
}

}  // namespace console
