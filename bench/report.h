// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bench/breakdown.h"
#include "bench/measure.h"
#include "bench/runner.h"

namespace bench {

// Everything measured of one subject in a run.
struct Figures {
    std::vector<Summary> latency;  // Waiting for the window's damage, one for each pace.
    int missed = 0;
    int mismatch = 0;
    bool stalled = false;
    Summary start_up;
    std::optional<CpuUse> idle_question;
    std::optional<CpuUse> idle_end;
    std::optional<long> peak_kib;
    std::vector<std::optional<Breakdown>> breakdown;  // A measuring build's only, each pace's.
};

inline constexpr auto idle_period = std::chrono::seconds(10);

// The table for people, then one line of key=value pairs for scripts. The first pace is the
// person's, which the goals judge; the others are shown beside it.
void report(const std::vector<Pace>& paces, const Figures& ours, const Figures& xterm,
            const Figures& floor);
// The medians of a run that typed at several paces and measured nothing else.
void report_sweep(const std::vector<Pace>& paces, const Figures& ours, const Figures& xterm,
                  const Figures& floor);

}  // namespace bench
