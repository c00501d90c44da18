// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>

#include "console/model/message_box.h"
#include "tests/e2e/driver/output_screen.h"

namespace e2e {

// The box that a report shows, as the program's model lays it out.
console::MessageBox box_of(const program_texts::Report& report);
// The box as its window shows it: with a bar of its own, wide enough for the bar to show the
// whole title.
console::BoxDialog box_dialog(const console::MessageBox& box, bool own_bar);

// The error report's box where the program draws it, in a window of its own on a compositor's
// output: with the program's own title bar above it where the compositor draws no frames
// (weston), or inside the compositor's frame (sway). The box is found by its picture; Enter and
// N answer it once it has the keyboard, a click on a button presses it, and its window's close
// answers No. By default a click into its margin gives it the keyboard, the close button of its
// own bar closes it, and it is gone once its picture is; a compositor that frames the box says
// how it does those.
class DrawnBox {
public:
    DrawnBox(OutputScreen& screen, Input& input, bool own_bar)
        : screen_(screen), input_(input), own_bar_(own_bar) {}
    virtual ~DrawnBox() = default;
    DrawnBox(const DrawnBox&) = delete;
    DrawnBox& operator=(const DrawnBox&) = delete;

    console::BoxDialog dialog(const console::MessageBox& box) const {
        return box_dialog(box, own_bar_);
    }
    // Where the box's picture shows on the output, once it does; none when it never did.
    std::optional<Point> await(const console::MessageBox& box, ProgramRun& run);
    bool shows(const console::MessageBox& box);
    // Waits for the box, answers it as `reply` says, and waits until it is gone; empty, or what
    // went wrong.
    std::string answer(const console::MessageBox& box, BoxReply reply, ProgramRun& run);
    // Waits for the box and gives it the keyboard; empty, or what went wrong.
    std::string give_keyboard(const console::MessageBox& box, ProgramRun& run);

protected:
    // Finds the box's window where the compositor keeps its windows, before it is answered;
    // empty, or why not.
    virtual std::string find_window(const console::MessageBox&, ProgramRun&) { return {}; }
    // Gives the box shown at `at` the keyboard, or waits until the compositor has; empty, or
    // why not.
    virtual std::string focus(const console::MessageBox& box, Point at, ProgramRun& run);
    // Closes the box's window as its frame's close button does; empty, or why not.
    virtual std::string close_window(const console::MessageBox& box, Point at, ProgramRun& run);
    // Waits until the box is gone; false when it stayed.
    virtual bool await_gone(const console::MessageBox& box, Point at, ProgramRun& run);

    OutputScreen& screen_;
    Input& input_;

private:
    bool own_bar_;
};

}  // namespace e2e
