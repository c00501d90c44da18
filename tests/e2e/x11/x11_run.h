// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "tests/e2e/driver/program_run.h"
#include "tests/e2e/driver/x_desktop.h"

namespace e2e {

extern const Kind x11_kind;

// The Linux program on X11: its own window in the run's X server, started in a fresh folder
// that is its drive C. Its picture is expected at the desktop's density, the window's whole
// size; its box is a window of the program's in the same server.
class X11Run : public ProgramRun {
public:
    explicit X11Run(const RunOptions& options = {});

    XDesktop& x_desktop() { return static_cast<XDesktop&>(desktop()); }
    XServer& server() { return x_desktop().server(); }
    XSession& x() { return x_desktop().x(); }
    Window window() { return x_desktop().window(); }
};

}  // namespace e2e
