// SPDX-License-Identifier: GPL-2.0-or-later
// The Linux program's kinds of every shared scenario: its own window on X11, and under the two
// Wayland compositors, weston and sway; the primary selection's on X11 and sway, which have one.
#include <vector>

#include "tests/e2e/every_kind/every_kind.h"

namespace e2e {
namespace {

INSTANTIATE_TEST_SUITE_P(Linux, EveryKind, testing::Values(Kind::x11, Kind::weston, Kind::sway),
                         kind_label);
INSTANTIATE_TEST_SUITE_P(Linux, EveryLinuxKind,
                         testing::Values(Kind::x11, Kind::weston, Kind::sway), kind_label);
INSTANTIATE_TEST_SUITE_P(Linux, EveryKindWithPrimary, testing::Values(Kind::x11, Kind::sway),
                         kind_label);

// Each Linux kind with each way of stopping it from outside that it has.
std::vector<StopRow> linux_stops() {
    std::vector<StopRow> rows;
    for (const Kind kind : {Kind::x11, Kind::weston, Kind::sway})
        for (const Stop stop : {Stop::close, Stop::ctrl_break, Stop::sigterm})
            rows.push_back({kind, stop});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Linux, StopDuringAQuestion, testing::ValuesIn(linux_stops()), stop_label);

}  // namespace
}  // namespace e2e
