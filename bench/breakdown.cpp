// SPDX-License-Identifier: GPL-2.0-or-later
#include "bench/breakdown.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>

namespace bench {

namespace {

using Marks = std::map<std::string, std::vector<long long>>;

// The program's marks in the order an echo passes them, each with what it means here. A
// thread's wake-up is marked only when it slept: one that was still busy when its work came
// takes it at once, and its step counts as none.
struct Point {
    const char* mark;
    const char* meaning;
    bool wake_up;
};
constexpr std::array<Point, 8> points = {{
    {"window_awake", "window thread woken by the X server", true},
    {"key_event", "key press read from the connection", false},
    {"key_buffered", "key in the buffer", false},
    {"program_awake", "program thread awake", true},
    {"screen_published", "screen published", false},
    {"window_awake", "window thread awake", true},
    {"cells_painted", "cells painted", false},
    {"request_flushed", "image request written to the server", false},
}};

// The first mark of a point at or after `t`.
std::optional<long long> first_after(const Marks& marks, const char* point, long long t) {
    const auto found = marks.find(point);
    if (found == marks.end()) return std::nullopt;
    const auto next = std::lower_bound(found->second.begin(), found->second.end(), t);
    if (next == found->second.end()) return std::nullopt;
    return *next;
}

long long nanoseconds(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

Marks read_marks(const std::filesystem::path& file) {
    Marks marks;
    std::ifstream in(file);
    std::string name;
    long long ns = 0;
    while (in >> name >> ns) marks[name].push_back(ns);
    for (auto& [point, times] : marks) std::sort(times.begin(), times.end());
    return marks;
}

// The first mark of each point after the one before, starting at the key sent; every mark
// but the last must come before the bench saw the damage (the flush may return after the
// server has already drawn and reported it).
std::optional<std::vector<long long>> chain(const Marks& marks, const Span& span) {
    std::vector<long long> times{nanoseconds(span.pressed)};
    const long long shown = nanoseconds(span.shown);
    for (std::size_t p = 0; p < points.size(); ++p) {
        auto next = first_after(marks, points[p].mark, times.back());
        if (!next) return std::nullopt;
        if (points[p].wake_up) {
            // Woken after the next step's mark: it did not sleep for this echo.
            const auto then = first_after(marks, points[p + 1].mark, times.back());
            if (then && *then < *next) next = times.back();
        }
        if (p + 1 < points.size() && *next > shown) return std::nullopt;
        times.push_back(*next);
    }
    times.push_back(shown);
    return times;
}

}  // namespace

std::optional<Breakdown> break_down(const std::filesystem::path& marks_file,
                                    const std::vector<Span>& spans) {
    if (!std::filesystem::exists(marks_file)) return std::nullopt;
    const Marks marks = read_marks(marks_file);
    const std::size_t steps = points.size() + 1;
    std::vector<std::vector<double>> from_previous(steps), from_press(steps);
    Breakdown breakdown;
    for (const Span& span : spans) {
        const auto times = chain(marks, span);
        if (!times) {
            ++breakdown.unmatched;
            continue;
        }
        ++breakdown.matched;
        for (std::size_t s = 0; s < steps; ++s) {
            from_previous[s].push_back(static_cast<double>((*times)[s + 1] - (*times)[s]) / 1e6);
            from_press[s].push_back(static_cast<double>((*times)[s + 1] - times->front()) / 1e6);
        }
    }
    for (std::size_t s = 0; s < steps; ++s)
        breakdown.steps.push_back(
            {s < points.size() ? points[s].meaning : "damage seen by the bench",
             summarise(from_previous[s]), summarise(from_press[s])});
    return breakdown;
}

void report(const std::string& pace, const Breakdown& breakdown) {
    std::printf(
        "\nWhere our echo's time goes at %s (%zu echoes, %zu without a full chain of marks)\n",
        pace.c_str(), breakdown.matched, breakdown.unmatched);
    std::printf("  %-34s %12s %12s %16s\n", "step, from the key sent", "median, ms", "p90, ms",
                "median at, ms");
    for (const Step& step : breakdown.steps)
        std::printf("  %-34s %12.3f %12.3f %16.3f\n", step.name.c_str(), step.from_previous.median,
                    step.from_previous.p90, step.from_press.median);
}

}  // namespace bench
