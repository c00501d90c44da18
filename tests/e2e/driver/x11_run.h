// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "tests/e2e/driver/program_run.h"

namespace e2e {

// The Linux program on X11: its own window in the test's X server, started in a fresh folder
// that is its drive C. Its picture is expected at the desktop's density.
class X11Run : public ProgramRun {
public:
    explicit X11Run(const RunOptions& options = {});

    Window window() const { return window_; }

    std::string await_next_frame() override;
    std::string await_full_screen() override;
    void type_letter(char32_t letter) override;
    std::string page_location(const std::string& name) const override;
    std::vector<std::string> new_files() const override;
    void close() override;
    // Keys, a click on either button, or a close request to the box's window.
    std::string answer_box(const program_texts::Report& report, BoxReply reply) override;
    std::string await_report(const program_texts::Report& report) override;

    // Both selections through xclip; the mouse through XTest at the cells of the window.
    std::string set_clipboard(const std::string& text,
                              SelectionName which = SelectionName::clipboard) override;
    std::string await_clipboard(const std::string& text,
                                SelectionName which = SelectionName::clipboard) override;
    void drag(CellPoint from, CellPoint to) override;
    void click(CellPoint at, int button = 1) override;
    // The middle of a cell, in the window's pixels.
    Point cell_centre(CellPoint cell) const;

    std::string differences() override;
    Image shown() override;

private:
    Window window_ = 0;
};

}  // namespace e2e
