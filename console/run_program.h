// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>

namespace console {

class Console;

// The program: its statements, run on the program thread against the console.
using Program = std::function<void(Console&)>;

// Opens the window, runs `program` on the program thread and returns the process's exit code:
// 0 for every end of the program, 1 when no window could be opened. Each window system's host
// provides it.
int run_program(const Program& program);

}  // namespace console
