// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/desktop.h"

#include "tests/e2e/driver/program_run.h"

namespace e2e {

void Input::click(Point at, int number) {
    move(at);
    button(number, true);
    button(number, false);
    gesture_done();
}

void Input::drag(Point from, Point to) {
    move(from);
    button(1, true);
    move({(from.x + to.x) / 2, (from.y + to.y) / 2});
    move(to);
    button(1, false);
    gesture_done();
}

std::string Frame::end_session(ProgramRun& run) {
    return run.kind().name + " has no session whose end the window is told of";
}

std::vector<std::string> Desktop::command() const {
    return {program_path().string()};
}

void Desktop::started(ProgramRun&) {}

}  // namespace e2e
