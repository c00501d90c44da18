// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/own_bar.h"

#include <algorithm>

#include "console/model/picture.h"
#include "tests/e2e/driver/pixels.h"
#include "tests/e2e/driver/program_run.h"

namespace e2e {

namespace {

// The close button's three cells, at factor 1.
constexpr int button_width = 3 * console::cell_width;

}  // namespace

Point OwnBar::cell(Point picture, int column) const {
    return cell_centre(picture, {0, column}, screen_.factor());
}

bool OwnBar::shows_active(Point picture) {
    // The bar's blank cells right of the title are its paper: blue while the window is the
    // active one, dark grey while another is.
    constexpr std::uint32_t active_paper = 0x0000AA;
    const Image& screen = screen_.capture();
    for (int column = 20; column <= 60; ++column) {
        const Point at = cell(picture, column);
        if (at.y < 0 || at.y >= screen.height || at.x >= screen.width ||
            screen.at(at.x, at.y) != active_paper)
            return false;
    }
    return true;
}

Image OwnBar::bar(Point picture, int columns) {
    // What shows of it: the compositor may place the window with its frame partly above the
    // screen.
    const int f = screen_.factor();
    const int top = std::max(0, picture.y - console::cell_height * f);
    return part_of(screen_.capture(), picture.x, top, columns * console::cell_width * f,
                   picture.y - top);
}

bool OwnBar::close_lit(Point picture, int columns) {
    // The bar lights its close button red under the pointer, whether the window is active or
    // not, and has no red otherwise: a quarter of the button's pixels red is lit.
    const Image shown = bar(picture, columns);
    const int button = std::min(button_width * screen_.factor(), shown.width);
    int red = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = shown.width - button; x < shown.width; ++x) {
            const std::uint32_t pixel = shown.at(x, y);
            const unsigned r = pixel >> 16 & 0xff, g = pixel >> 8 & 0xff, b = pixel & 0xff;
            if (r > 200 && g < 150 && b < 100) ++red;
        }
    }
    return shown.height > 0 && red * 4 >= button * shown.height;
}

std::string OwnBar::await_drawn(Point picture, int columns, const std::vector<int>& ends) {
    // The program's bar shows the button lit, and unlit again once the pointer has gone. Only
    // the button is looked at: the rest of the bar may change with the window's activation
    // meanwhile.
    if (!bar(picture, columns).width) return "no title bar above the window";
    input_.move(close_button(picture, columns));
    const bool lit =
        screen_.await([&] { return close_lit(picture, columns); }, deadline_after(), ends);
    input_.gesture_done();
    if (!lit) return "the close button never showed the pointer over it";
    if (!screen_.await([&] { return !close_lit(picture, columns); }, deadline_after(), ends))
        return "the close button never showed the pointer gone";
    return {};
}

void OwnBarFrame::close(ProgramRun&) {
    input_.click(bar_.close_button(screen_.place(), console::screen_columns));
}

std::string OwnBarFrame::redraw(ProgramRun& run) {
    const std::optional<Point> picture = screen_.last_place();
    if (!picture) return "the window was never found";
    return bar_.await_drawn(*picture, console::screen_columns, run.ends());
}

std::string OwnBarFrame::await_report(const program_texts::Report& report, ProgramRun& run) {
    if (!box_.await(box_of(report), run))
        return "no box titled \"" + report.title() + "\" showed its text; stderr: " + run.errors();
    return {};
}

std::string OwnBarFrame::answer_box(const program_texts::Report& report, BoxReply reply,
                                    ProgramRun& run) {
    return box_.answer(box_of(report), reply, run);
}

bool OwnBarFrame::shows_report(const program_texts::Report& report, ProgramRun&) {
    return box_.shows(box_of(report));
}

std::string OwnBarFrame::focus_report(const program_texts::Report& report, ProgramRun& run) {
    return box_.give_keyboard(box_of(report), run);
}

}  // namespace e2e
