// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "tests/e2e/driver/program_run.h"

namespace e2e {

// The Windows program under Wine in an X server of its own. Wine draws the window's frame
// itself: the picture is the client area inside it, `factor` times enlarged where the prefix's
// density asks for it. Drive C is the prefix's, where the program's pages land; every run
// shares it, so a run knows the entries that were there before it and removes those it made.
class WineRun : public ProgramRun {
public:
    explicit WineRun(const RunOptions& options = {});
    ~WineRun() override;

    Window window() const { return window_; }
    // The client area's pixels as the 640x400 picture, each of its pixels a block of `factor`
    // squared; empty while the window is not viewable or the pixels are not so.
    Image shown() override;

    std::string await_next_frame() override;
    std::string await_full_screen() override;
    void type_letter(char32_t letter) override;
    std::string page_location(const std::string& name) const override;
    std::vector<std::string> new_files() const override;
    void close() override;
    // As the system ends a session; the helper returns once the window has answered both.
    std::string end_session() override;
    // Enter or N once Wine has made the box its foreground window; the box's buttons are the
    // system's own, which the test does not find in its pixels.
    std::string answer_box(const program_texts::Report& report, BoxReply reply) override;
    std::string await_report(const program_texts::Report& report) override;
    // The text that a box titled `title` shows, as the system holds it; empty when there is
    // no such box.
    std::string box_text(const std::string& title);

    // The clipboard as X programs meet it, which Wine bridges to the Windows one: a text set
    // there is awaited on the Windows side too, as the helper inside the prefix hears it. Wine
    // bridges no primary selection.
    std::string set_clipboard(const std::string& text,
                              SelectionName which = SelectionName::clipboard) override;
    std::string await_clipboard(const std::string& text,
                                SelectionName which = SelectionName::clipboard) override;

    // The mouse on the text screen's cells (rows and columns from 1), through XTest: the left
    // button pressed on one cell and let go on another, a button clicked on one, the left
    // pressed twice on one, and the right button clicked on one.
    void drag(CellPoint from, CellPoint to) override;
    void click(CellPoint at, int button = 1) override;
    void double_click(int row, int column);
    void right_click(int row, int column);
    // Opens the window's system menu as a click on the icon of Wine's frame does; true once
    // its popup shows. A letter then chooses the entry it is the mnemonic of.
    bool open_system_menu();

    // Runs one of the Windows test helpers inside the prefix on this display; its exit code.
    std::optional<int> run_helper(const std::string& name, const std::vector<std::string>& args);
    // A folder of this run's own, and its name as the programs in the prefix spell it.
    const std::filesystem::path& scratch_folder() const { return scratch(); }
    std::string windows_path(const std::filesystem::path& file) const;

    std::string differences() override;

private:
    // Where the middle of a cell is in the window, and a button pressed or let go there.
    Point cell_centre(int row, int column);
    void button(unsigned number, bool down);

    std::vector<std::string> before_;  // Drive C's entries before the run.
    Window window_ = 0;
};

}  // namespace e2e
