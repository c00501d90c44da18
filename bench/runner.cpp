// SPDX-License-Identifier: GPL-2.0-or-later
#include "bench/runner.h"

#include <X11/keysym.h>

#include <random>
#include <thread>

namespace bench {

using namespace std::chrono_literals;

namespace {

// Long enough for a window's redraws of another turn or of the line before to be over.
constexpr auto settle = 20ms;

}  // namespace

Pace person_pace() {
    return {"a person's pace, 60-76 ms between keys", 60ms, 16ms};
}

Pace burst_pace() {
    return {"a burst, 3 ms between keys", 3ms, 0ms};
}

Clock::duration pause_of(const Pace& pace) {
    // One sequence for the whole run, the same in every run: the bench has one thread.
    static std::mt19937 random(39);
    if (pace.spread <= Clock::duration::zero()) return pace.least;
    std::uniform_int_distribution<Clock::rep> part(0, pace.spread.count());
    return pace.least + Clock::duration(part(random));
}

std::optional<Started> start(e2e::XSession& x, const std::string& display, const Subject& subject,
                             const std::filesystem::path& folder,
                             std::vector<std::string> environment) {
    environment.push_back("DISPLAY=" + display);
    const auto exec = Clock::now();
    Started started{e2e::Child(subject.argv, environment, folder), 0, 0};
    // Short sleeps: a busy poll would take the processor from the very start-up it times.
    const bool shown = poll_until(
        [&] {
            if (!started.window) started.window = x.find_window(subject.window_name).value_or(0);
            return started.window && subject.first_frame(x.display(), started.window);
        },
        10s);
    if (!shown) return std::nullopt;
    started.first_frame_ms = Milliseconds(Clock::now() - exec).count();
    return started;
}

bool wait_for_ink(e2e::XSession& x, Window window, int row, int column,
                  e2e::Clock::duration limit) {
    x.watch_drawing(window);
    const bool inked = x.await(
        [&] {
            const Patch cell = grab_cell(x.display(), window, row, column);
            return !cell.pixels.empty() && !cell.uniform();
        },
        e2e::deadline_after(limit));
    x.forget_drawing(window);
    return inked;
}

namespace {

// Whether a damaged rectangle covers any pixel of a cell (row and column from 1).
bool touches_cell(const XRectangle& area, int row, int column) {
    const int left = (column - 1) * cell_width, top = (row - 1) * 16;
    return area.x < left + cell_width && area.x + area.width > left &&
           area.y < top + cell_rows_looked_at && area.y + area.height > top;
}

// Drops the events that have come meanwhile (a blink's damage) without asking the server
// anything.
void drop_arrived(Display* display) {
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

bool shows_character(const Patch& now, const Patch& before) {
    return !now.pixels.empty() && now != before && !now.uniform();
}

// Sleeps on the connection until a damage that touches the cell shows the character.
std::optional<Clock::time_point> wait_damage(Display* display, Window window,
                                             e2e::DamageWatch& damage, const Stroke& stroke,
                                             const Patch& before, Clock::time_point deadline,
                                             Patch& now) {
    while (auto seen = damage.next(deadline)) {
        if (!touches_cell(seen->area, stroke.row, stroke.column)) continue;
        now = grab_cell(display, window, stroke.row, stroke.column);
        if (shows_character(now, before)) return seen->at;
    }
    return std::nullopt;
}

}  // namespace

bool type_strokes(e2e::XSession& x, Window window, const Line& line, std::size_t first,
                  std::size_t last, e2e::DamageWatch& damage, const Pace& pace, Typing& typing) {
    Display* display = x.display();
    if (first == 0 && line.ready_row &&
        !wait_for_ink(x, window, line.ready_row, line.ready_column, 5s)) {
        typing.stalled = true;
        return false;
    }
    // Let the window's earlier redraws (another turn's, the line before) finish, so that they
    // are not timed with these.
    std::this_thread::sleep_for(settle);
    for (std::size_t n = first; n < last && n < line.strokes.size(); ++n) {
        const Stroke& stroke = line.strokes[n];
        const bool timed = n > first || pace.least >= settle;
        const Patch before = grab_cell(display, window, stroke.row, stroke.column);
        damage.drain();
        // The pause comes after the bench's own requests: a person's key finds the X server
        // asleep, and a round trip just before the key would have woken it.
        std::this_thread::sleep_for(pause_of(pace));
        drop_arrived(display);
        const auto pressed = Clock::now();
        key_down(display, static_cast<KeySym>(stroke.character));
        Patch now;
        const auto shown = wait_damage(display, window, damage, stroke, before, pressed + 1s, now);
        // A finger leaves the key well after its echo: the release is no part of it.
        key_up(display, static_cast<KeySym>(stroke.character));
        if (!shown) {
            ++typing.missed;
            continue;
        }
        if (timed) {
            typing.samples_ms.push_back(Milliseconds(*shown - pressed).count());
            typing.spans.push_back({pressed, *shown});
        }
        if (stroke.shows && now != *stroke.shows) ++typing.mismatch;
    }
    if (last >= line.strokes.size()) tap(display, XK_Return);
    return true;
}

std::vector<std::optional<CpuUse>> idle(const std::vector<pid_t>& processes,
                                        std::chrono::seconds period) {
    std::vector<std::optional<CpuUse>> before;
    for (const pid_t pid : processes) before.push_back(cpu_use(pid));
    std::this_thread::sleep_for(period);
    std::vector<std::optional<CpuUse>> used;
    for (std::size_t n = 0; n < processes.size(); ++n) {
        const auto after = cpu_use(processes[n]);
        used.push_back(before[n] && after ? std::optional<CpuUse>(*after - *before[n])
                                          : std::nullopt);
    }
    return used;
}

}  // namespace bench
