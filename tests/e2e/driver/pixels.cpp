// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/pixels.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "console/model/glyphs.h"
#include "console/model/picture.h"

namespace e2e {

namespace {

using console::cursor_pixel_row;
using console::picture_height;
using console::picture_width;

// The colours of a row's lit cells, in order of first appearance.
std::string row_colours(const Image& picture, int row) {
    std::string out;
    std::set<std::uint32_t> seen;
    for (int column = 1; column <= console::screen_columns; ++column) {
        const SeenCell cell = read_cell(picture, row, column);
        if (cell.colour == 0 || !seen.insert(cell.colour).second) continue;
        if (!out.empty()) out += ',';
        out += hex_colour(cell.colour);
    }
    return out.empty() ? "blank" : out;
}

std::string printable(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '.';
    return text;
}

Image as_image(const console::Picture& picture) {
    Image image{picture_width, picture_height, {}};
    image.pixels.assign(picture.data(), picture.data() + picture_width * picture_height);
    return image;
}

std::string row_report(const char* what, const Image& picture, int row) {
    char label[32];
    std::snprintf(label, sizeof label, "row %2d %-8s|", row, what);
    return label + printable(read_row(picture, row)) + "| " + row_colours(picture, row) + "\n";
}

}  // namespace

std::string hex_colour(std::uint32_t colour) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", colour & 0xFFFFFF);
    return text;
}

SeenCell read_cell(const Image& picture, int row, int column) {
    SeenCell cell;
    std::array<std::uint8_t, 16> bits{};
    bool mixed = false;
    const int left = (column - 1) * 8, top = (row - 1) * 16;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            const std::uint32_t pixel = picture.at(left + x, top + y);
            if (pixel == 0) continue;
            bits[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80u >> x);
            if (cell.colour != 0 && cell.colour != pixel) mixed = true;
            cell.colour = pixel;
        }
    }
    cell.bar = bits[cursor_pixel_row] == 0xFF;
    cell.byte = '?';
    if (mixed) return cell;
    // Each glyph is tried as it is and, where the bar may cover its row, with the bar.
    const auto matches = [&](const std::array<std::uint8_t, 16>& glyph) {
        for (int y = 0; y < 16; ++y) {
            const auto i = static_cast<std::size_t>(y);
            if (glyph[i] != bits[i] && !(y == cursor_pixel_row && cell.bar)) return false;
        }
        return true;
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (int code = 0; code < 256; ++code) {
            const bool ascii = code >= 32 && code < 127;
            if (ascii != (pass == 0)) continue;
            if (matches(console::glyphs[static_cast<std::size_t>(code)])) {
                cell.byte = static_cast<std::uint8_t>(code);
                // The bar belongs to the glyph when the glyph itself fills that row.
                cell.bar =
                    cell.bar &&
                    console::glyphs[static_cast<std::size_t>(code)][cursor_pixel_row] != 0xFF;
                return cell;
            }
        }
    }
    return cell;
}

std::string read_row(const Image& picture, int row) {
    std::string text;
    for (int column = 1; column <= console::screen_columns; ++column)
        text += static_cast<char>(read_cell(picture, row, column).byte);
    return text;
}

std::string screen_differences(const Image& picture, const console::TextScreen& screen) {
    if (picture.width != picture_width || picture.height != picture_height)
        return "the window is " + std::to_string(picture.width) + "x" +
               std::to_string(picture.height) + ", not 640x400\n";
    const Image expected = as_image(console::render(screen, {true, false}));
    std::string report;
    for (int row = 1; row <= console::screen_rows; ++row) {
        bool differs = false;
        for (int y = (row - 1) * 16; y < row * 16 && !differs; ++y) {
            const bool bar_row =
                screen.cursor_shown() && row == screen.row() && y % 16 == cursor_pixel_row;
            for (int x = 0; x < picture_width && !differs; ++x) {
                if (bar_row && x / 8 + 1 == screen.column()) continue;
                differs = picture.at(x, y) != expected.at(x, y);
            }
        }
        if (differs)
            report += row_report("expected", expected, row) + row_report("shown", picture, row);
    }
    return report;
}

Image picture_inside(const Image& image, int left, int top, int scale) {
    Image inner{picture_width, picture_height, {}};
    inner.pixels.resize(static_cast<std::size_t>(picture_width * picture_height));
    if (left < 0 || top < 0 || left + picture_width * scale > image.width ||
        top + picture_height * scale > image.height)
        return {};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int px = (x - left) / scale, py = (y - top) / scale;
            const bool inside = x >= left && y >= top && px < picture_width && py < picture_height;
            const std::uint32_t pixel = image.at(x, y);
            if (!inside) {
                if (pixel != 0) return {};
                continue;
            }
            std::uint32_t& out = inner.pixels[static_cast<std::size_t>(py * picture_width + px)];
            if ((x - left) % scale == 0 && (y - top) % scale == 0)
                out = pixel;
            else if (pixel != out)
                return {};
        }
    }
    return inner;
}

std::string full_screen_differences(const Image& shown, int width, int height,
                                    const console::TextScreen& screen) {
    if (shown.width != width || shown.height != height)
        return "the window is " + std::to_string(shown.width) + "x" + std::to_string(shown.height) +
               ", not the " + std::to_string(width) + "x" + std::to_string(height) + " monitor\n";
    const int scale = std::min(width / picture_width, height / picture_height);
    const Image inner = picture_inside(shown, (width - picture_width * scale) / 2,
                                       (height - picture_height * scale) / 2, scale);
    return inner.width ? screen_differences(inner, screen)
                       : "not the picture enlarged " + std::to_string(scale) +
                             " times, centred, black around it\n";
}

Point cell_centre(Point place, console::CellPoint cell, int factor) {
    using console::cell_height;
    using console::cell_width;
    return {place.x + ((cell.column - 1) * cell_width + cell_width / 2) * factor,
            place.y + ((cell.row - 1) * cell_height + cell_height / 2) * factor};
}

std::string describe(const console::TextScreen& screen) {
    return console::to_string(screen);
}

Image picture_of(const console::TextScreen& screen, int columns, int rows) {
    Image picture{columns * 8, rows * 16, {}};
    picture.pixels.resize(static_cast<std::size_t>(picture.width * picture.height));
    console::paint_cells(screen, {true, false}, {1, rows, 1, columns}, picture.pixels.data(),
                         picture.width);
    return picture;
}

Image part_of(const Image& image, int left, int top, int width, int height, int scale) {
    if (left < 0 || top < 0 || left + width * scale > image.width ||
        top + height * scale > image.height)
        return {};
    Image part{width, height, {}};
    part.pixels.reserve(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = image.at(left + x * scale, top + y * scale);
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    if (image.at(left + x * scale + dx, top + y * scale + dy) != pixel) return {};
            part.pixels.push_back(pixel);
        }
    }
    return part;
}

std::optional<Point> find_picture(const Image& image, const Image& expected, int scale,
                                  const std::function<bool(const Image& part)>& matches) {
    // The first lit pixel anchors the search, and its row is compared before the whole.
    std::size_t first = 0;
    while (first < expected.pixels.size() && expected.pixels[first] == 0) ++first;
    if (first == expected.pixels.size()) return std::nullopt;
    const int ax = static_cast<int>(first) % expected.width;
    const int ay = static_cast<int>(first) / expected.width;
    const std::uint32_t anchor = expected.pixels[first];
    const auto row_agrees = [&](int left, int top) {
        for (int x = 0; x < expected.width; ++x)
            if (image.at(left + x * scale, top + ay * scale) != expected.at(x, ay)) return false;
        return true;
    };
    for (int y = ay * scale; y < image.height; ++y) {
        for (int x = ax * scale; x < image.width; ++x) {
            if (image.at(x, y) != anchor) continue;
            const int left = x - ax * scale, top = y - ay * scale;
            if (left + expected.width * scale > image.width ||
                top + expected.height * scale > image.height || !row_agrees(left, top))
                continue;
            const Image part = part_of(image, left, top, expected.width, expected.height, scale);
            if (part.width && matches(part)) return Point{left, top};
        }
    }
    return std::nullopt;
}

}  // namespace e2e
