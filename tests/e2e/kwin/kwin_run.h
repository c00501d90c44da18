// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/model/message_box.h"
#include "tests/e2e/driver/program_run.h"
#include "tests/e2e/kwin/kwin.h"

namespace e2e {

extern const Kind kwin_kind;
class KwinDesktop;
class OutputScreen;

// A rectangle in kwin's logical units, which a fractional scale makes decimals.
struct Area {
    double x = 0, y = 0, width = 0, height = 0;
};

// A window as kwin's scripting last described it (helpers/kwin_screen): its frame, kwin's
// decoration and all, and its surface, the client's own.
struct KwinWindow {
    std::string id;
    int pid = 0;
    bool active = false;
    bool full_screen = false;
    bool minimized = false;
    bool no_border = false;
    Area frame;
    Area surface;
    std::string title;
};

// The windows that the lines of kwin_screen's notes describe.
std::vector<KwinWindow> kwin_windows(const std::string& notes);

// The Linux program under KDE's compositor of its own, kwin, on its virtual backend, in a fresh
// folder that is its drive C, with no X server. kwin frames the windows itself. Keys and the
// pointer are the driver's fake input device, in the run's layout; the clipboard is set and read
// through data control; the screen is kwin's output in its own pixels, as its screenshots show
// it, each taken once a script of the driver's that kwin runs has said that a window changed;
// a window's close and full screen are kwin's own, asked for through its scripting. The window
// is found anywhere on the output; the output's scale is the run's factor, or a fractional one.
class KwinRun : public ProgramRun {
public:
    explicit KwinRun(const RunOptions& options = {});
    // At a scale of its own (1.25, 1.5), the picture expected at the options' factor.
    KwinRun(const RunOptions& options, double scale);

    Kwin& kwin();
    OutputScreen& output();
    // The program's windows as kwin last described them, and its window titled `title`.
    std::vector<KwinWindow> program_windows();
    std::optional<KwinWindow> program_window(const std::string& title);

    // Enter or N once kwin has given the box the keyboard, a click on one of its buttons, or
    // kwin's close of the box.
    using ProgramRun::answer_box;
    std::string answer_box(const console::MessageBox& box, BoxReply reply);
    // Where the box's picture shows on the output, once it does.
    std::optional<Point> await_box(const console::MessageBox& box);

private:
    KwinDesktop& kwin_desktop();
};

}  // namespace e2e
