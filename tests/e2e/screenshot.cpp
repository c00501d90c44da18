// SPDX-License-Identifier: GPL-2.0-or-later
// Writes a screenshot of the real program's window during its questions, for the documentation:
// e2e_screenshot [file.png], by default docs/screenshot.png of the source tree.
#include <cstdio>
#include <string>

#include "tests/e2e/x11/x11_run.h"
#include "tools/png_file.h"

namespace {

bool write_png(const e2e::Image& image, const std::filesystem::path& file) {
    return tools::write_png(image.pixels.data(), image.width, image.height, file);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace e2e;
    const std::filesystem::path file =
        argc > 1 ? argv[1] : std::filesystem::path(SOURCE_ROOT) / "docs" / "screenshot.png";
    try {
        X11Run run;
        const std::array<std::string, 7> answers = {"Ann O'Lee", "navy", "ivory", "Courier",
                                                    "ann@example.org"};
        if (const std::string shown = run.answer(answers, 5); !shown.empty())
            throw std::runtime_error(shown);
        std::filesystem::create_directories(file.parent_path());
        if (!write_png(run.x().capture(run.window()), file))
            throw std::runtime_error("cannot write " + file.string());
        run.close();
        run.exit_code();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "e2e_screenshot: %s\n", failure.what());
        return 1;
    }
    std::printf("%s\n", file.c_str());
    return 0;
}
