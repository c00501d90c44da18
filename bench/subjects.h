// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <X11/Xlib.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "bench/measure.h"

namespace bench {

// One typed character and the cell where it must appear.
struct Stroke {
    char character = 0;
    int row = 0;
    int column = 0;
    std::optional<Patch> shows;  // The cell's exact pixels, where they are known.
};

// The keys of one answer, typed once the ready cell shows something; Enter ends it.
struct Line {
    int ready_row = 0;  // 0: ready at once.
    int ready_column = 0;
    std::vector<Stroke> strokes;
};

inline constexpr int answer_length = 60;
using Answers = std::array<std::string, 7>;
// Seven answers of lower-case letters and digits: every character has ink in the cell's top
// rows, types without Shift, and makes a valid page name.
Answers answers();

// A program measured: how to start it, its window, its first frame and its typing plan.
struct Subject {
    std::string label;
    std::vector<std::string> argv;
    std::string window_name;
    bool (*first_frame)(Display*, Window) = nullptr;
    std::vector<Line> plan;
};

// The program: the seven questions, each answer echoed after its "? " with the program's
// own wrapping; the first frame is the title in light green.
Subject our_program(const std::string& path, const Answers& typed);
// xterm running cat: the tty echoes each answer on its row, cat repeats it on the next.
Subject xterm(const Answers& typed);

}  // namespace bench
