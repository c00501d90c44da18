// SPDX-License-Identifier: GPL-2.0-or-later
// Draws the program's icon at build time, as the program itself draws it:
//   icon_draw SIZE OUT.png          one PNG, SIZE pixels square (a multiple of 16)
//   icon_draw --ico OUT.ico SIZE...  a Windows icon file with an image of each size (16 to 256)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "console/model/icon.h"
#include "tools/ico_file.h"
#include "tools/png_file.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "icon_draw: %s\n", message.c_str());
    return 1;
}

int draw_ico(int count, char** sizes, const char* out_file) {
    std::vector<tools::IconImage> images;
    for (int i = 0; i < count; ++i) {
        const int size = std::atoi(sizes[i]);
        if (size < 16 || size > 256)
            return fail(std::string("an icon's size must be 16 to 256, not ") + sizes[i]);
        images.push_back({size, console::icon_pixels(size)});
    }
    const std::string bytes = tools::ico_bytes(images);
    std::ofstream out(out_file, std::ios::binary);
    if (bytes.empty() || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return fail(std::string("cannot write ") + out_file);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--ico") == 0)
        return draw_ico(argc - 3, argv + 3, argv[2]);
    if (argc != 3) return fail("usage: icon_draw SIZE OUT.png | icon_draw --ico OUT.ico SIZE...");
    const int size = std::atoi(argv[1]);
    if (size < 16 || size % 16 != 0 || size > 1024)
        return fail(std::string("the size must be a multiple of 16 up to 1024, not ") + argv[1]);
    if (!tools::write_png(console::icon_pixels(size).data(), size, size, argv[2]))
        return fail(std::string("cannot write ") + argv[2]);
    return 0;
}
