// Draws the program's icon with its own text screen: the question prompt "?" in the questions'
// light green, followed by the line input's cursor bar, two cells of 8x16 pixels on black.
// icon_draw SIZE OUT.png writes it SIZE pixels square (a multiple of 16), every pixel of the
// two cells enlarged to a whole block, as the window enlarges its picture. Runs at build time.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "console/picture.h"
#include "console/text_screen.h"

namespace {

constexpr int cells_width = 16;  // Two cells side by side make the square.
constexpr int cells_height = 16;

int fail(const std::string& message) {
    std::fprintf(stderr, "icon_draw: %s\n", message.c_str());
    return 1;
}

void put32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    put32(out, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// An 8-bit RGB PNG of `size` x `size` pixels, or empty when compression fails.
std::string png(const std::vector<std::uint32_t>& pixels, int size) {
    std::string raw;
    for (int y = 0; y < size; ++y) {
        raw += '\0';  // No filter.
        for (int x = 0; x < size; ++x) {
            const std::uint32_t pixel = pixels[static_cast<std::size_t>(y * size + x)];
            raw += static_cast<char>((pixel >> 16) & 0xFF);
            raw += static_cast<char>((pixel >> 8) & 0xFF);
            raw += static_cast<char>(pixel & 0xFF);
        }
    }
    uLongf length = compressBound(static_cast<uLong>(raw.size()));
    std::string deflated(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(deflated.data()), &length,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    deflated.resize(length);
    std::string header;
    put32(header, static_cast<std::uint32_t>(size));
    put32(header, static_cast<std::uint32_t>(size));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no interlace.
    std::string out = "\x89PNG\r\n\x1a\n";
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", deflated);
    chunk(out, "IEND", "");
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: icon_draw SIZE OUT.png");
    const int size = std::atoi(argv[1]);
    if (size < cells_width || size % cells_width != 0 || size > 1024)
        return fail(std::string("the size must be a multiple of 16 up to 1024, not ") + argv[1]);

    console::TextScreen screen;
    screen.set_colour(10);  // The questions' light green, the cursor's too after a clear.
    screen.clear();
    screen.print("?", false);
    screen.show_cursor(true);
    std::vector<std::uint32_t> cells(cells_width * cells_height);
    console::paint_cells(screen, {}, {1, 1, 1, 2}, cells.data(), cells_width);

    const int scale = size / cells_width;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            pixels[static_cast<std::size_t>(y * size + x)] =
                cells[static_cast<std::size_t>((y / scale) * cells_width + x / scale)];

    const std::string file = png(pixels, size);
    if (file.empty()) return fail("compression failed");
    std::ofstream out(argv[2], std::ios::binary);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    if (!out) return fail(std::string("cannot write ") + argv[2]);
    return 0;
}
