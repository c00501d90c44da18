// SPDX-License-Identifier: GPL-2.0-or-later
// Draws the program's icon at build time: icon_draw SIZE OUT.png writes it SIZE pixels square
// (a multiple of 16), as the program itself draws it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/model/icon.h"
#include "tools/png_file.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "icon_draw: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: icon_draw SIZE OUT.png");
    const int size = std::atoi(argv[1]);
    if (size < 16 || size % 16 != 0 || size > 1024)
        return fail(std::string("the size must be a multiple of 16 up to 1024, not ") + argv[1]);
    if (!tools::write_png(console::icon_pixels(size).data(), size, size, argv[2]))
        return fail(std::string("cannot write ") + argv[2]);
    return 0;
}
