// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The scenarios that every program kind must pass, each written once as a test of these
// fixtures; the test programs instantiate them for the kinds they drive (the Linux program's
// for X11 and Wayland, the Windows program's for Wine).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/e2e/driver/program_run.h"

namespace e2e {

// Whether the kind can be run here; a reason when it cannot.
std::string missing_for(Kind kind);

// One scenario on one kind: GetParam() is the kind.
class EveryKind : public testing::TestWithParam<Kind> {
protected:
    void SetUp() override;
    std::unique_ptr<ProgramRun> start(const RunOptions& options = {}) {
        return start_program(GetParam(), options);
    }
};

std::string kind_label(const testing::TestParamInfo<Kind>& info);

// The scenarios of the kinds whose window system has a primary selection: X11, and sway among
// the Wayland compositors (weston 10 offers none, and Wine bridges only the clipboard).
class EveryKindWithPrimary : public EveryKind {};

// The scenarios of the Linux program's kinds alone: the screen reader's view through AT-SPI
// (the .exe's reader has its own scenarios under tests/e2e/wine).
class EveryLinuxKind : public EveryKind {};

// The ways to end a program from outside while it asks a question.
enum class Stop { close, ctrl_break, sigterm, log_off };
struct StopRow {
    Kind kind;
    Stop stop;
};
void PrintTo(const StopRow& row, std::ostream* out);
std::string stop_label(const testing::TestParamInfo<StopRow>& info);

class StopDuringAQuestion : public testing::TestWithParam<StopRow> {
protected:
    void SetUp() override;
};

}  // namespace e2e
