// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "tests/e2e/driver/program_run.h"
#include "tests/e2e/mutter/mutter.h"

namespace e2e {

extern const Kind mutter_kind;
class MutterDesktop;
class OwnBarFrame;
class OutputScreen;

// The Linux program under GNOME's compositor of its own, mutter, headless, in a fresh folder
// that is its drive C, with no X server. mutter draws no frames: the program draws its own
// title bar, whose close button closes the window and whose button lit for the pointer over it
// is the window's drawing asked for. Keys, the pointer and the clipboard are the driver's
// session of mutter's remote desktop; the screen is the monitor as the session's screen cast
// shows it, each picture once mutter has drawn something new. The window is found anywhere on
// the monitor.
class MutterRun : public ProgramRun {
public:
    explicit MutterRun(const RunOptions& options = {});

    Mutter& mutter();
    OutputScreen& output();
    OwnBarFrame& own_frame();

private:
    MutterDesktop& mutter_desktop();
};

}  // namespace e2e
