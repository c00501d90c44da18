// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/driver/drawn_box.h"
#include "tests/e2e/driver/output_screen.h"

namespace e2e {

// The title bar that the program draws above its window's picture, and above its box's, where
// the compositor draws no frames (weston; GNOME's compositor draws none either): one row of
// cells, its close button the last three of them. The pointer over that button lights it red.
class OwnBar {
public:
    OwnBar(OutputScreen& screen, Input& input) : screen_(screen), input_(input) {}

    // The middle of a cell (columns from 1) of the bar above a picture at `picture`.
    Point cell(Point picture, int column) const;
    // The middle of the close button of a bar `columns` wide.
    Point close_button(Point picture, int columns) const { return cell(picture, columns - 1); }
    // Whether the bar above the picture shows its window as the active one, the one with the
    // keyboard.
    bool shows_active(Point picture);
    // Waits until the bar above a picture, `columns` wide, has drawn itself for events sent
    // after everything before (the pointer over its close button, and gone again); empty, or
    // what was missed.
    std::string await_drawn(Point picture, int columns, const std::vector<int>& ends);

private:
    Image bar(Point picture, int columns);
    bool close_lit(Point picture, int columns);

    OutputScreen& screen_;
    Input& input_;
};

// The frame where the program draws its own bar: the close is its close button, the window is
// drawn again for the pointer over that button, and the box has a bar of its own.
class OwnBarFrame : public Frame {
public:
    OwnBarFrame(OutputScreen& screen, Input& input)
        : screen_(screen), input_(input), bar_(screen, input), box_(screen, input, true) {}

    OwnBar& bar() { return bar_; }
    DrawnBox& box() { return box_; }

    void close(ProgramRun& run) override;
    // Nothing asks a Wayland client to draw its window again but an event for it: the pointer
    // over the bar's close button is one, which the compositor tells the program in the order
    // of everything it sent before.
    std::string redraw(ProgramRun& run) override;
    std::string await_report(const program_texts::Report& report, ProgramRun& run) override;
    std::string answer_box(const program_texts::Report& report, BoxReply reply,
                           ProgramRun& run) override;
    bool shows_report(const program_texts::Report& report, ProgramRun& run) override;
    std::string focus_report(const program_texts::Report& report, ProgramRun& run) override;

private:
    OutputScreen& screen_;
    Input& input_;
    OwnBar bar_;
    DrawnBox box_;
};

}  // namespace e2e
