// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bench/breakdown.h"
#include "bench/measure.h"

namespace bench {

// Everything measured of one subject in a run.
struct Figures {
    Summary latency;  // Waiting for the window's damage.
    int missed = 0;
    int mismatch = 0;
    bool stalled = false;
    Summary start_up;
    std::optional<CpuUse> idle_question;
    std::optional<CpuUse> idle_end;
    std::optional<long> peak_kib;
    std::optional<Breakdown> breakdown;  // A measuring build's only.
};

inline constexpr auto idle_period = std::chrono::seconds(10);

// The table for people, then one line of key=value pairs for scripts.
void report(const Figures& ours, const Figures& xterm, const Figures& floor);

}  // namespace bench
