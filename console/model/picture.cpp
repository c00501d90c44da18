// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/picture.h"

namespace console {

namespace {

// Each cell's glyph in its colours, as `colour` gives a palette entry's pixel.
template <typename Pixel, typename Colour>
void paint(const TextScreen& screen, BlinkPhase phase, CellArea area, Pixel* pixels, int pitch,
           const ScreenGlyphs& glyphs, Colour colour) {
    for (int row = area.first_row; row <= area.last_row; ++row) {
        for (int column = area.first_column; column <= area.last_column; ++column) {
            const Cell& cell = screen.at(row, column);
            const bool blinks = cell.foreground >= 16;
            const Pixel ink = colour(cell.foreground & 15);
            const Pixel paper = colour(cell.background & 15);
            const auto& glyph = glyphs[cell.byte];
            const bool has_cursor = screen.cursor_shown() && phase.cursor_on &&
                                    row == screen.row() && column == screen.column();
            Pixel* out = pixels + static_cast<std::ptrdiff_t>((row - 1) * cell_height) * pitch +
                         (column - 1) * cell_width;
            for (int y = 0; y < cell_height; ++y, out += pitch) {
                unsigned bits = (blinks && !phase.text_visible) ? 0u : glyph[y];
                if (has_cursor && y == cursor_pixel_row) bits = 0xFF;
                for (int x = 0; x < cell_width; ++x) out[x] = (bits & (0x80u >> x)) ? ink : paper;
            }
        }
    }
}

}  // namespace

void paint_cells(const TextScreen& screen, BlinkPhase phase, CellArea area, std::uint32_t* pixels,
                 int pitch, const ScreenGlyphs& glyphs) {
    paint(screen, phase, area, pixels, pitch, glyphs,
          [](int index) { return palette[static_cast<std::size_t>(index)]; });
}

void paint_cell_colours(const TextScreen& screen, BlinkPhase phase, CellArea area,
                        std::uint8_t* colours, int pitch, const ScreenGlyphs& glyphs) {
    paint(screen, phase, area, colours, pitch, glyphs,
          [](int index) { return static_cast<std::uint8_t>(index); });
}

}  // namespace console
