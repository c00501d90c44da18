// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "tests/e2e/driver/program_run.h"
#include "tests/e2e/driver/x_desktop.h"

namespace e2e {

extern const Kind wine_kind;
class WineDesktop;

// The Windows program under Wine in an X server of its own. Wine draws the window's frame
// itself: the picture is the client area inside it, `factor` times enlarged where the prefix's
// density asks for it. Drive C is the prefix's, where the program's pages land; every run
// shares it. The clipboard is the X one, which Wine bridges to the Windows one (it bridges no
// primary selection); a box is the system's own, answered by its keys once Wine has made it the
// foreground window; the end of the session comes through a helper inside the prefix.
class WineRun : public ProgramRun {
public:
    explicit WineRun(const RunOptions& options = {});

    XSession& x();
    Window window();

    // The mouse through XTest on the text screen's cells (rows and columns from 1): the left
    // button pressed twice on one, and the right button clicked on one.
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

private:
    WineDesktop& wine();
};

}  // namespace e2e
