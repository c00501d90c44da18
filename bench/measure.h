// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// Polls `done` every millisecond until it holds or `limit` has passed: fine enough to time a
// start-up, light enough not to slow it.
bool poll_until(const std::function<bool()>& done, Clock::duration limit);

// The spread of a set of samples, in milliseconds.
struct Summary {
    std::size_t count = 0;
    double min = 0;
    double median = 0;
    double p90 = 0;
    double p99 = 0;
    double max = 0;
};
Summary summarise(std::vector<double> samples);

// A rectangle of a window's pixels, 0x00RRGGBB, row after row.
struct Patch {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    bool uniform() const;
    bool contains(std::uint32_t colour) const;
    friend bool operator==(const Patch&, const Patch&) = default;
};

// One XGetImage of just the rectangle, so that polling costs a single small round trip.
// Empty when the window is not (or no longer) viewable.
Patch grab(Display* display, Window window, int x, int y, int width, int height);

// A cell of the 80x25 grid of 8x16 pixels at the window's origin (row and column from 1),
// without its two bottom pixel rows, where a cursor bar may blink.
inline constexpr int cell_width = 8;
inline constexpr int cell_rows_looked_at = 14;
Patch grab_cell(Display* display, Window window, int row, int column);

// One key press and release of the key that types `symbol`, sent together.
void tap(Display* display, KeySym symbol);
// The press or the release alone, sent at once.
void key_down(Display* display, KeySym symbol);
void key_up(Display* display, KeySym symbol);

// CPU time a process has used: the tick count that /proc/PID/stat reports, and the finer
// run time and number of times its threads were scheduled, from /proc/PID/task/*/schedstat.
struct CpuUse {
    long ticks = 0;
    std::chrono::nanoseconds run_time{0};
    long runs = 0;
    friend CpuUse operator-(const CpuUse& a, const CpuUse& b) {
        return {a.ticks - b.ticks, a.run_time - b.run_time, a.runs - b.runs};
    }
};
std::optional<CpuUse> cpu_use(pid_t pid);
// VmHWM of /proc/PID/status, in KiB.
std::optional<long> peak_resident_kib(pid_t pid);
// The proportional set size now (Pss of /proc/PID/smaps_rollup), in KiB: each page shared with
// other processes counted as its share.
std::optional<long> proportional_kib(pid_t pid);
long ticks_per_second();
// The machine's 1, 5 and 15 minute load averages: how much else was running.
std::string load_average();

}  // namespace bench
