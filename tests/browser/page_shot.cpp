// SPDX-License-Identifier: GPL-2.0-or-later
// Writes a picture of the page that the real program writes for typical answers, as headless
// chromium shows it, for the documentation: e2e_page_screenshot [file.png], by default
// docs/page.png of the source tree.
#include <cstdio>

#include "tests/browser/chromium.h"
#include "tests/browser/typed_page.h"

int main(int argc, char** argv) {
    const std::filesystem::path file =
        argc > 1 ? argv[1] : std::filesystem::path(SOURCE_ROOT) / "docs" / "page.png";
    const browser::Answers typical = {"Ann O'Lee",       "navy", "ivory",       "Courier",
                                      "ann@example.org", "42",   "Fish & chips"};
    try {
        e2e::X11Run run;
        const std::filesystem::path page = browser::write_page(run, typical);
        std::filesystem::create_directories(file.parent_path());
        browser::screenshot(page, file, 640, 200);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "e2e_page_screenshot: %s\n", failure.what());
        return 1;
    }
    std::printf("%s\n", file.c_str());
    return 0;
}
