// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>

namespace console {

class Console;

// Opens the window, runs `program` on the program thread and returns the process's exit code:
// 0 for every end of the program, 1 when no window could be opened. Each window system's host
// provides it.
int run_program(const std::function<void(Console&)>& program);

}  // namespace console
