// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/breakdown.h"
#include "bench/measure.h"
#include "bench/subjects.h"
#include "tests/e2e/driver/damage.h"
#include "tests/e2e/driver/processes.h"
#include "tests/e2e/driver/x_server.h"
#include "tests/e2e/driver/x_session.h"

namespace bench {

// Starts a subject in the X server and waits for its window; nullopt if none came.
struct Started {
    e2e::Child process;
    Window window = 0;
    double first_frame_ms = 0;  // From the exec to the first frame.
};
// `environment` is added to the subject's.
std::optional<Started> start(e2e::XSession& x, const std::string& display, const Subject& subject,
                             const std::filesystem::path& folder,
                             std::vector<std::string> environment = {});

// Key-to-pixels latencies, one sample a character.
struct Typing {
    std::vector<double> samples_ms;
    std::vector<Span> spans;  // The same samples' times.
    int missed = 0;           // Characters that never showed in time.
    int mismatch = 0;         // Characters that showed other pixels than expected.
    bool stalled = false;     // A ready cell never showed: the plan was left.
};
// Types strokes [first, last) of one line of a plan into the focused window, waiting for the
// line's ready cell before its first stroke and pressing Enter after its last; false if it
// never got ready. Each key's time ends when the window reports the drawing that shows the
// character, read once per damage that touches its cell.
bool type_strokes(e2e::XSession& x, Window window, const Line& line, std::size_t first,
                  std::size_t last, e2e::DamageWatch& damage, Typing& typing);

// Waits until the cell shows something other than one flat colour, looking again each time the
// window is drawn.
bool wait_for_ink(e2e::XSession& x, Window window, int row, int column, e2e::Clock::duration limit);

// What each process uses while all are left alone for the same `period`.
std::vector<std::optional<CpuUse>> idle(const std::vector<pid_t>& processes,
                                        std::chrono::seconds period);

}  // namespace bench
