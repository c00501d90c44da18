// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/measure.h"

namespace bench {

// One key's echo as the bench saw it: the key sent, and the damage that showed its character.
struct Span {
    Clock::time_point pressed;
    Clock::time_point shown;
};

// Where the echo's time goes, from the marks that a measuring build of the program leaves
// (console/latency_probe.h): each step from the one before it, and from the key sent.
struct Step {
    std::string name;
    Summary from_previous;
    Summary from_press;
};
struct Breakdown {
    std::size_t matched = 0;    // Echoes whose every mark was found in order.
    std::size_t unmatched = 0;  // Echoes that left no full chain of marks.
    std::vector<Step> steps;
};

// Nullopt when the program left no marks: a build without probes.
std::optional<Breakdown> break_down(const std::filesystem::path& marks_file,
                                    const std::vector<Span>& spans);
// `pace` names the pace the echoes were typed at.
void report(const std::string& pace, const Breakdown& breakdown);

}  // namespace bench
