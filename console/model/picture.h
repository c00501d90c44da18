// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/model/glyphs.h"
#include "console/model/text_screen.h"

namespace console {

// A cell is one glyph of 8x16 pixels.
inline constexpr int cell_width = 8;
inline constexpr int cell_height = 16;
inline constexpr int picture_width = screen_columns * cell_width;
inline constexpr int picture_height = screen_rows * cell_height;
inline constexpr int cursor_pixel_row = 14;  // The 15th of a cell's 16 pixel rows.

// The 16 colours of the text palette as 0x00RRGGBB.
inline constexpr std::array<std::uint32_t, 16> palette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// What of the picture depends on the clock; only the host reads the clock.
struct BlinkPhase {
    bool text_visible = true;  // Colours 16 to 31 show their glyphs only in this phase.
    bool cursor_on = true;     // The cursor bar, where the screen shows it, is drawn now.
};

// 640x400 pixels, 0x00RRGGBB, row after row.
class Picture {
public:
    Picture() : pixels_(static_cast<std::size_t>(picture_width * picture_height), 0) {}
    std::uint32_t at(int x, int y) const { return pixels_[offset(x, y)]; }
    std::uint32_t* data() { return pixels_.data(); }
    const std::uint32_t* data() const { return pixels_.data(); }
    std::uint32_t& operator()(int x, int y) { return pixels_[offset(x, y)]; }
    friend bool operator==(const Picture&, const Picture&) = default;

private:
    static std::size_t offset(int x, int y) {
        return static_cast<std::size_t>(y) * picture_width + static_cast<std::size_t>(x);
    }
    std::vector<std::uint32_t> pixels_;
};

// A block of cells, rows and columns counted from 1, both ends included.
struct CellArea {
    int first_row = 1;
    int last_row = screen_rows;
    int first_column = 1;
    int last_column = screen_columns;
};

// Paints the cells of `area` as 0x00RRGGBB pixels into a picture whose top-left pixel is at
// `pixels`, `pitch` pixels from one pixel row to the next: a Picture, or a window's own pixels.
// The bytes are drawn with the glyphs of the keys' code page.
void paint_cells(const TextScreen& screen, BlinkPhase phase, CellArea area, std::uint32_t* pixels,
                 int pitch, const ScreenGlyphs& glyphs = ScreenGlyphs::windows_1252());

// The same cells as the palette's colour numbers (0 to 15), one byte a pixel: a window's own
// copy of its picture at a quarter of the memory, which enlarge() turns into the colours.
void paint_cell_colours(const TextScreen& screen, BlinkPhase phase, CellArea area,
                        std::uint8_t* colours, int pitch,
                        const ScreenGlyphs& glyphs = ScreenGlyphs::windows_1252());

// Paints rows first..last (1 to 25) of the screen into the picture.
inline void paint_rows(const TextScreen& screen, BlinkPhase phase, int first, int last,
                       Picture& picture,
                       const ScreenGlyphs& glyphs = ScreenGlyphs::windows_1252()) {
    paint_cells(screen, phase, {first, last, 1, screen_columns}, picture.data(), picture_width,
                glyphs);
}

inline Picture render(const TextScreen& screen, BlinkPhase phase,
                      const ScreenGlyphs& glyphs = ScreenGlyphs::windows_1252()) {
    Picture picture;
    paint_rows(screen, phase, 1, screen_rows, picture, glyphs);
    return picture;
}

}  // namespace console
