// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <memory>

#include "console/host.h"
#include "console/run_program.h"
#include "console/window_side.h"

namespace console {

// The program's run as a host holds it: the program thread, and the window's side of its
// console. The text screen and the file channels stay out of the host's reach. Destroying it
// before the program ended asks the program to stop and waits for it.
class RunningProgram {
public:
    virtual ~RunningProgram() = default;
    virtual WindowSide& window() = 0;
    // Waits for the program thread to end; the host calls it once it was told that the
    // program ended.
    virtual void join() = 0;
};

// Starts `program` on a program thread of its own, on a console whose drive C is the folder
// the process was started in. `host` hears of its screens, boxes and end, from that thread.
std::unique_ptr<RunningProgram> start_program(Host& host, const Program& program);

}  // namespace console
