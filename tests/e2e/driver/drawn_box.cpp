// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/drawn_box.h"

#include "console/model/title_bar.h"
#include "tests/e2e/driver/pixels.h"
#include "tests/e2e/driver/program_run.h"

namespace e2e {

namespace {

// The first point of the box (in its pixels at factor 1) where a click gives the reply's
// answer; none when the box has no such button.
std::optional<Point> box_button(const console::BoxDialog& dialog, BoxReply reply) {
    const console::BoxAnswer answer =
        reply == BoxReply::click_yes ? console::BoxAnswer::yes : console::BoxAnswer::no;
    for (int y = 0; y < dialog.height(); y += 4)
        for (int x = 0; x < dialog.width(); x += 4)
            if (dialog.click(x, y) == answer) return Point{x + 2, y + 2};
    return std::nullopt;
}

Image box_picture(const console::BoxDialog& dialog) {
    return picture_of(dialog.screen(), dialog.columns(), dialog.rows());
}

}  // namespace

console::MessageBox box_of(const program_texts::Report& report) {
    return {report.title(), report.text(), console::BoxButtons::yes_no};
}

console::BoxDialog box_dialog(const console::MessageBox& box, bool own_bar) {
    if (!own_bar) return console::BoxDialog(box);
    return console::BoxDialog(box,
                              console::TitleBar::columns_for(console::BarButtons::box, box.title));
}

std::optional<Point> DrawnBox::await(const console::MessageBox& box, ProgramRun& run) {
    const Image expected = box_picture(dialog(box));
    std::optional<Point> found;
    screen_.await([&] { return (found = screen_.find(expected)).has_value(); }, deadline_after(),
                  run.ends());
    return found;
}

bool DrawnBox::shows(const console::MessageBox& box) {
    return screen_.find(box_picture(dialog(box))).has_value();
}

std::string DrawnBox::answer(const console::MessageBox& box, BoxReply reply, ProgramRun& run) {
    const std::optional<Point> at = await(box, run);
    if (!at) return "no box titled \"" + box.title + "\" showed its text; stderr: " + run.errors();
    if (std::string missing = find_window(box, run); !missing.empty()) return missing;
    switch (reply) {
        case BoxReply::enter:
        case BoxReply::n_key:
            if (std::string unfocused = focus(box, *at, run); !unfocused.empty()) return unfocused;
            input_.key(reply == BoxReply::enter ? "Return" : "n");
            break;
        case BoxReply::click_yes:
        case BoxReply::click_no: {
            const std::optional<Point> button = box_button(dialog(box), reply);
            if (!button) return "the box has no button for " + box_reply_name(reply);
            const int f = screen_.factor();
            input_.click({at->x + button->x * f, at->y + button->y * f});
            break;
        }
        case BoxReply::close_button:
            if (std::string open = close_window(box, *at, run); !open.empty()) return open;
            break;
    }
    if (!await_gone(box, *at, run))
        return "the box \"" + box.title + "\" stayed open after its answer";
    return {};
}

std::string DrawnBox::give_keyboard(const console::MessageBox& box, ProgramRun& run) {
    const std::optional<Point> at = await(box, run);
    if (!at) return "no box titled \"" + box.title + "\" showed its text; stderr: " + run.errors();
    if (std::string missing = find_window(box, run); !missing.empty()) return missing;
    return focus(box, *at, run);
}

std::string DrawnBox::focus(const console::MessageBox&, Point at, ProgramRun&) {
    // Whether a new window gets the keyboard is the compositor's choice; a click into the
    // box's margin gives it.
    input_.click({at.x + 2, at.y + 2});
    return {};
}

std::string DrawnBox::close_window(const console::MessageBox& box, Point at, ProgramRun&) {
    if (!own_bar_) return "the compositor's close of a box is its kind's own";
    // The close button is the middle of the last three cells of the box's bar.
    input_.click(cell_centre(at, {0, dialog(box).columns() - 1}, screen_.factor()));
    return {};
}

bool DrawnBox::await_gone(const console::MessageBox& box, Point at, ProgramRun&) {
    const console::BoxDialog shown = dialog(box);
    const Image expected = box_picture(shown);
    // Not ended by the program's end: a No ends it, and the output is drawn without the box
    // only after that.
    return screen_.await(
        [&] {
            return part_of(screen_.capture(), at.x, at.y, shown.width(), shown.height(),
                           screen_.factor())
                       .pixels != expected.pixels;
        },
        deadline_after(), {});
}

}  // namespace e2e
