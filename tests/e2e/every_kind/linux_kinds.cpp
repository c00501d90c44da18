// SPDX-License-Identifier: GPL-2.0-or-later
// The Linux program's kinds of every shared scenario: its own window on X11, and under a
// Wayland compositor.
#include "tests/e2e/every_kind/every_kind.h"

namespace e2e {
namespace {

INSTANTIATE_TEST_SUITE_P(Linux, EveryKind, testing::Values(Kind::x11, Kind::wayland), kind_label);

INSTANTIATE_TEST_SUITE_P(Linux, StopDuringAQuestion,
                         testing::Values(StopRow{Kind::x11, Stop::close},
                                         StopRow{Kind::x11, Stop::ctrl_break},
                                         StopRow{Kind::x11, Stop::sigterm},
                                         StopRow{Kind::wayland, Stop::close},
                                         StopRow{Kind::wayland, Stop::ctrl_break},
                                         StopRow{Kind::wayland, Stop::sigterm}),
                         stop_label);

}  // namespace
}  // namespace e2e
