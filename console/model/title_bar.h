// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/model/geometry.h"
#include "console/model/text_screen.h"

namespace console {

// The title bar a window draws above its picture where the window system draws no frame: one
// row of cells in the program's glyphs and palette, the title at its left and its buttons at
// its right. The main window has minimise, maximise (shown but disabled: the window keeps its
// size) and close; a box has only close, as a Windows message box has.
enum class BarButtons { window, box };

// What a point of the bar is: the title (a press there moves the window), a button, or nothing
// (outside the bar).
enum class BarPart { nothing, title, minimise, maximise, close };

// How the bar shows now: dimmer while its window is not the active one, a button lit while the
// pointer is over it.
struct BarLook {
    bool active = true;
    BarPart lit = BarPart::nothing;
    friend bool operator==(const BarLook&, const BarLook&) = default;
};

inline constexpr int title_bar_rows = 1;
inline constexpr int title_bar_height = title_bar_rows * cell_height;  // At factor 1.

class TitleBar {
public:
    // A bar `columns` wide (at most the screen's 80); a title longer than its room is cut.
    TitleBar(BarButtons buttons, std::string_view title, int columns);

    // The fewest columns whose bar shows `title` whole beside its buttons.
    static int columns_for(BarButtons buttons, std::string_view title);

    int columns() const { return columns_; }
    int width() const { return columns_ * cell_width; }  // In pixels at factor 1.
    int height() const { return title_bar_height; }
    BarButtons buttons() const { return buttons_; }

    // Where a part lies in the bar's pixels at `factor` (the title: its text's cells); empty for
    // nothing and for a button this bar lacks.
    Rect area(BarPart part, int factor) const;
    // The part under pixel (x, y) of the bar at `factor`.
    BarPart part_at(int x, int y, int factor) const;
    // Whether a press and release on the part does anything: maximise never does.
    static bool enabled(BarPart part) {
        return part == BarPart::minimise || part == BarPart::close;
    }

    // Paints the bar in `look` at factor 1 into pixels whose top left one is at `pixels`, `pitch`
    // pixels from one row to the next.
    void paint(BarLook look, std::uint32_t* pixels, int pitch) const;
    // The bar as cells, for tests and diagnostics: row 1, columns 1 to columns().
    TextScreen cells(BarLook look) const;

private:
    int first_column(BarPart part) const;  // 0 for a part the bar lacks.

    BarButtons buttons_;
    std::string title_;
    int columns_;
};

}  // namespace console
