// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/output_screen.h"

#include <stdexcept>

#include "console/model/picture.h"
#include "tests/e2e/driver/pixels.h"

namespace e2e {

Image OutputScreen::shown() {
    if (!place_) return {};
    return part_of(capture(), place_->x, place_->y, console::picture_width, console::picture_height,
                   factor_);
}

std::string OutputScreen::differences(const console::TextScreen& expected) {
    const Image& screen = capture();
    std::string differences;
    if (place_) {
        const Image part = part_of(screen, place_->x, place_->y, console::picture_width,
                                   console::picture_height, factor_);
        differences = part.width ? screen_differences(part, expected)
                                 : "the window's picture is not where it was\n";
        if (differences.empty()) return {};
    }
    // Not where it was: looked for anew, as the window may have moved.
    const Image picture = picture_of(expected, console::screen_columns, console::screen_rows);
    const auto agrees = [&](const Image& part) {
        return screen_differences(part, expected).empty();
    };
    if (const std::optional<Point> found = find_picture(screen, picture, factor_, agrees)) {
        place_ = found;
        return {};
    }
    return differences.empty() ? "the window never showed:\n" + describe(expected) : differences;
}

Point OutputScreen::place() {
    if (!place_) throw std::runtime_error("the window was never found");
    return *place_;
}

std::string OutputScreen::full_screen_differences(const console::TextScreen& expected) {
    const Image screen = full_screen_capture();
    return e2e::full_screen_differences(screen, screen.width, screen.height, expected);
}

std::optional<Point> OutputScreen::find(const Image& expected) {
    return find_picture(capture(), expected, factor_,
                        [&](const Image& part) { return part.pixels == expected.pixels; });
}

}  // namespace e2e
