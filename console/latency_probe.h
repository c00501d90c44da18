// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Timestamps along a key's way from the window system to the window's pixels, taken only in a
// measuring build (cmake -DLATENCY_PROBES=ON) and compiled to nothing otherwise. Each point is
// marked by one thread only, into memory of its own; the marks are written out at the process's
// end, after the program thread has been joined, to the file that LATENCY_PROBE_FILE names, one
// "point nanoseconds" line each on the system's monotonic clock, which a measurer in another
// process reads too.
#ifdef LATENCY_PROBES

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace console::probe {

enum class Point {
    key_event,         // Window thread: the key press read from the window system.
    key_buffered,      // Window thread: the key is in the key buffer.
    program_awake,     // Program thread: the key taken from the buffer.
    screen_published,  // Program thread: the echo's screen published.
    window_awake,      // Window thread: its wait returned.
    cells_painted,     // Window thread: the changed cells are in the window's pixels.
    request_flushed,   // Window thread: the frame handed to the window system (X11: the image
                       // request flushed; Wayland: the commit made, flushed as it sleeps next).
};
inline constexpr std::array<const char*, 7> point_names = {
    "key_event",    "key_buffered",  "program_awake",  "screen_published",
    "window_awake", "cells_painted", "request_flushed"};

class Marks {
public:
    Marks() = default;
    Marks(const Marks&) = delete;
    Marks& operator=(const Marks&) = delete;
    ~Marks() {
        const char* name = std::getenv("LATENCY_PROBE_FILE");
        if (!name) return;
        std::FILE* file = std::fopen(name, "w");
        if (!file) return;
        for (std::size_t p = 0; p < point_names.size(); ++p)
            for (std::size_t n = 0; n < counts_[p]; ++n)
                std::fprintf(file, "%s %lld\n", point_names[p],
                             static_cast<long long>(times_[p][n]));
        std::fclose(file);
    }

    void mark(Point point) {
        const auto p = static_cast<std::size_t>(point);
        if (counts_[p] == marks_each) return;
        times_[p][counts_[p]++] = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count();
    }

private:
    static constexpr std::size_t marks_each = 8192;
    std::array<std::array<std::int64_t, marks_each>, point_names.size()> times_{};
    std::array<std::size_t, point_names.size()> counts_{};
};

inline Marks marks;

}  // namespace console::probe

#define LATENCY_PROBE(point) ::console::probe::marks.mark(::console::probe::Point::point)

#else

#define LATENCY_PROBE(point) static_cast<void>(0)

#endif
