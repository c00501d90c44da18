// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows icon file of the program's icon, for the Windows program's resources.
#include "tools/ico_file.h"

#include "tools/png_file.h"

namespace tools {

namespace {

void put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// An icon's bitmap: its header with twice the height (the colours, then the mask), the
// colours bottom row first as blue, green, red and alpha, and a mask of no transparent pixel.
std::string bitmap_image(const IconImage& image) {
    const int size = image.size;
    const int mask_row = ((size + 31) / 32) * 4;
    std::string out;
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(size));
    put32(out, static_cast<std::uint32_t>(size * 2));
    put16(out, 1);   // Planes.
    put16(out, 32);  // Bits a pixel.
    put32(out, 0);   // No compression.
    put32(out, static_cast<std::uint32_t>(size * size * 4 + mask_row * size));
    for (int unused = 0; unused < 4; ++unused) put32(out, 0);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const std::uint32_t pixel = image.pixels[static_cast<std::size_t>(y * size + x)];
            out += static_cast<char>(pixel & 0xFF);
            out += static_cast<char>((pixel >> 8) & 0xFF);
            out += static_cast<char>((pixel >> 16) & 0xFF);
            out += static_cast<char>(0xFF);
        }
    out.append(static_cast<std::size_t>(mask_row * size), '\0');
    return out;
}

}  // namespace

std::string ico_bytes(const std::vector<IconImage>& images) {
    std::vector<std::string> data;
    for (const IconImage& image : images) {
        if (image.size < 1 || image.size > 256 ||
            image.pixels.size() != static_cast<std::size_t>(image.size * image.size))
            return {};
        data.push_back(image.size == 256 ? png_bytes(image.pixels.data(), 256, 256)
                                         : bitmap_image(image));
        if (data.back().empty()) return {};
    }
    std::string out;
    put16(out, 0);
    put16(out, 1);  // An icon, not a cursor.
    put16(out, static_cast<unsigned>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int size = images[i].size;
        out += static_cast<char>(size == 256 ? 0 : size);  // 0 stands for 256.
        out += static_cast<char>(size == 256 ? 0 : size);
        out += '\0';  // No palette.
        out += '\0';
        put16(out, 1);
        put16(out, size == 256 ? 24 : 32);  // The PNG's colours have no alpha.
        put32(out, static_cast<std::uint32_t>(data[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(data[i].size());
    }
    for (const std::string& bytes : data) out += bytes;
    return out;
}

}  // namespace tools
