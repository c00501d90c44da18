// SPDX-License-Identifier: GPL-2.0-or-later
// Writes a screenshot of the real program's window during its questions, for the documentation:
// e2e_screenshot [file.png], by default docs/screenshot.png of the source tree.
#include <cstdio>
#include <string>

#include "tests/e2e/program_run.h"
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
    const std::array<std::string, 5> answers = {"Ann O'Lee", "navy", "ivory", "Courier",
                                                "ann@example.org"};
    try {
        ProgramRun run;
        if (const std::string shown = run.await_title(); !shown.empty())
            throw std::runtime_error(shown);
        for (std::size_t index = 0; index < answers.size(); ++index) {
            std::string shown = run.await_question(static_cast<int>(index));
            if (shown.empty()) shown = run.type_answer(answers[index]);
            if (!shown.empty()) throw std::runtime_error(shown);
            run.enter();
        }
        if (const std::string shown = run.await_question(5); !shown.empty())
            throw std::runtime_error(shown);
        std::filesystem::create_directories(file.parent_path());
        if (!write_png(run.x().capture(run.window()), file))
            throw std::runtime_error("cannot write " + file.string());
        run.x().request_close(run.window());
        run.exit_code();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "e2e_screenshot: %s\n", failure.what());
        return 1;
    }
    std::printf("%s\n", file.c_str());
    return 0;
}
