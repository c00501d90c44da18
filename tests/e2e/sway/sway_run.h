// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "console/model/message_box.h"
#include "tests/e2e/driver/program_run.h"
#include "tests/e2e/sway/sway.h"

namespace e2e {

extern const Kind sway_kind;
class SwayDesktop;

// The Linux program under sway of its own, in a fresh folder that is its drive C, all of it
// run as the compositor's user, with no X server. Keys come from the driver's one virtual
// keyboard, in the run's layout, and the mouse is its one virtual pointer; the clipboard and
// the primary selection are set and read through data control; the screen is sway's output as
// its screen copies show it, each taken once sway has drawn something new; a window's close is
// sway's own (its `kill` command). The window is found anywhere on the output; the output's
// scale is the run's factor.
class SwayRun : public ProgramRun {
public:
    explicit SwayRun(const RunOptions& options = {});

    Sway& sway();
    // The output as the last screen copy showed it.
    const Image& screen();
    // Where the window's picture was last found on the output.
    std::optional<Point> place();
    // The program's windows in sway's tree (its main window and its boxes).
    std::vector<nlohmann::json> program_windows();
    // The program's window titled `title`; a node without an "id" when there is none.
    nlohmann::json program_window(const std::string& title);

    // Enter or N once sway has given the box the keyboard, a click on one of its buttons, or
    // sway's close of the box.
    using ProgramRun::answer_box;
    std::string answer_box(const console::MessageBox& box, BoxReply reply);
    // Where the box's picture shows on the output, once it does.
    std::optional<Point> await_box(const console::MessageBox& box);

private:
    SwayDesktop& sway_desktop();
};

}  // namespace e2e
