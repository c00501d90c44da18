// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <X11/Xlib.h>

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

// Lines of lower-case letters and digits: every character has ink in the cell's top rows,
// types without Shift, and makes a valid page name. Ours are the seven answers, each on the
// rows after its question; the others' are lines one a row, at most 80 characters, as many
// as the rows hold.
using Lines = std::vector<std::string>;
Lines typed_lines(std::size_t count, std::size_t length);
// The seven answers of 150 characters each.
inline constexpr std::size_t our_answer_length = 150;
Lines our_answers();

// A program measured: how to start it, its window, its first frame and its typing plan.
struct Subject {
    std::string label;
    std::vector<std::string> argv;
    std::string window_name;
    bool (*first_frame)(Display*, Window) = nullptr;
    std::vector<Line> plan;
};

// The build of the program measured: the one BENCH_PROGRAM names, else this tree's.
std::string program_under_test();
// The program: the seven questions, each answer echoed after its "? " with the program's
// own wrapping; the first frame is the title in light green.
Subject our_program(const std::string& path, const Lines& typed);
// xterm whose shell reads the lines into nothing: the tty echoes each line on its row.
Subject xterm(const Lines& typed);
// The floor client (bench/floor_client.cpp): a block in each key's cell, a line a row.
Subject floor(const std::string& path, const Lines& typed);

}  // namespace bench
