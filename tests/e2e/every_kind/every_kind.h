// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The scenarios that every program kind must pass, each written once as a test of these
// fixtures, and instantiated for the kinds of the test program's table that have what the
// fixture needs (every_kind.cpp): the Linux program's kinds under the prefix Linux, the Windows
// program's under Windows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/driver/kinds.h"
#include "tests/e2e/driver/program_run.h"

namespace e2e {

// One scenario on one kind: GetParam() is the kind. A kind that cannot run here is skipped,
// and fails in CI.
class EveryKind : public testing::TestWithParam<Kind> {
protected:
    void SetUp() override;
    std::unique_ptr<ProgramRun> start(const RunOptions& options = {}) {
        return GetParam().start(options);
    }
};

std::string kind_label(const testing::TestParamInfo<Kind>& info);

// The scenarios of the kinds whose window system has a primary selection: X11, and sway among
// the Wayland compositors (weston 10 offers none, and Wine bridges only the clipboard).
class EveryKindWithPrimary : public EveryKind {};

// The scenarios of the kinds with the Linux program's view for screen readers, read through
// AT-SPI (the .exe's reader has its own scenarios under tests/e2e/wine).
class EveryLinuxKind : public EveryKind {};

// The scenarios of the kinds beside which the desktop's own screen reader, Orca, runs (X11, and
// weston, in whose X server it runs). Orca ends any other Orca of its user's, as a desktop runs
// one: these scenarios take turns (the suite's lock), beside the others.
class EveryKindWithOrca : public EveryKind {};

// The ways to end a program from outside while it asks a question: every kind's close and
// Ctrl+Break, the Linux program's SIGTERM, and a session's end where the kind has one.
enum class Stop { close, ctrl_break, sigterm, log_off };
struct StopRow {
    Kind kind;
    Stop stop;
};
std::vector<StopRow> stops_of(Program program);
void PrintTo(const StopRow& row, std::ostream* out);
std::string stop_label(const testing::TestParamInfo<StopRow>& info);

class StopDuringAQuestion : public testing::TestWithParam<StopRow> {
protected:
    void SetUp() override;
};

}  // namespace e2e
