// Turns a PSF1 or PSF2 font of 256 glyphs, 8x16 pixels each, into a C++ source file that
// defines the program's glyph table. Runs at build time only.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "font_embed: %s\n", message.c_str());
    return 1;
}

std::uint32_t le32(const std::vector<unsigned char>& d, std::size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: font_embed FONT.psf OUT.cpp");
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return fail(std::string("cannot read ") + argv[1]);
    const std::vector<unsigned char> d{std::istreambuf_iterator<char>(in), {}};

    std::size_t offset = 0, count = 0, height = 0, width = 8;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        count = (d[2] & 1) ? 512 : 256;
        height = d[3];
        offset = 4;
    } else if (d.size() >= 32 && le32(d, 0) == 0x864ab572u) {
        offset = le32(d, 8);
        count = le32(d, 16);
        height = le32(d, 24);
        width = le32(d, 28);
        if (le32(d, 20) != height) return fail("PSF2 glyphs of 8 pixels must take one byte a row");
    } else {
        return fail(std::string(argv[1]) + " is not a PSF1 or PSF2 font");
    }
    if (width != 8 || height != 16 || count < 256)
        return fail("the font must hold at least 256 glyphs of 8x16 pixels");
    if (d.size() < offset + 256 * 16) return fail("the font file is cut short");

    std::ofstream out(argv[2]);
    out << "// Generated from " << argv[1] << " by font_embed; do not edit.\n"
        << "#include \"console/glyphs.h\"\n\nnamespace console {\n\n"
        << "const std::array<std::array<std::uint8_t, 16>, 256> glyphs = {{\n";
    char buf[8];
    for (std::size_t g = 0; g < 256; ++g) {
        out << "    {{";
        for (std::size_t r = 0; r < 16; ++r) {
            std::snprintf(buf, sizeof buf, "0x%02x", d[offset + g * 16 + r]);
            out << buf << (r < 15 ? "," : "");
        }
        out << "}},\n";
    }
    out << "}};\n\n}  // namespace console\n";
    return out ? 0 : fail(std::string("cannot write ") + argv[2]);
}
