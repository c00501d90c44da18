// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/picture_search.h"

#include "console/model/picture.h"

namespace e2e {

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
