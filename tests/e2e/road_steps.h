// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

#include "console/model/text_screen.h"

namespace e2e {

// The screens of one run's road, as the program is to show them, kept by the text screen's own
// rules: whichever window system shows them, a driver adds each step to its expected screen.

// The title, as statement 3 leaves it.
console::TextScreen title_screen();
// Question `index` (0 to 6) after what `screen` shows, waiting for its answer; on a fresh
// screen for the first.
void add_question(console::TextScreen& screen, int index);
// What typing `key` echoes after `typed` (the answer so far, tabs expanded), added to both.
void add_typed(console::TextScreen& screen, std::string& typed, char key);
// Enter, which ends the answer and the line.
void add_enter(console::TextScreen& screen);
// The closing screen with the first `lines` closing lines (1 or 2), and the end prompt.
console::TextScreen closing_screen(int lines, const std::string& location, bool prompt);

}  // namespace e2e
