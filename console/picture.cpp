#include "console/picture.h"

#include "console/glyphs.h"

namespace console {

void paint_rows(const TextScreen& screen, BlinkPhase phase, int first, int last, Picture& picture) {
    for (int row = first; row <= last; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            const Cell& cell = screen.at(row, column);
            const bool blinks = cell.foreground >= 16;
            const std::uint32_t ink = palette[cell.foreground & 15];
            const std::uint32_t paper = palette[cell.background & 15];
            const auto& glyph = glyphs[cell.byte];
            const bool has_cursor = screen.cursor_shown() && phase.cursor_on &&
                                    row == screen.row() && column == screen.column();
            for (int y = 0; y < 16; ++y) {
                unsigned bits = (blinks && !phase.text_visible) ? 0u : glyph[y];
                if (has_cursor && y == cursor_pixel_row) bits = 0xFF;
                std::uint32_t* out = &picture((column - 1) * 8, (row - 1) * 16 + y);
                for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80u >> x)) ? ink : paper;
            }
        }
    }
}

}  // namespace console
