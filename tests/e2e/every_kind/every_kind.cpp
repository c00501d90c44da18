// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/every_kind/every_kind.h"

#include "support/skip.h"

namespace e2e {

void EveryKind::SetUp() {
    if (const std::string missing = GetParam().missing(); !missing.empty())
        SKIP_OR_FAIL_IN_CI(missing);
}

std::string kind_label(const testing::TestParamInfo<Kind>& info) {
    return info.param.name;
}

namespace {

std::string stop_name(Stop stop) {
    switch (stop) {
        case Stop::close:
            return "Close";
        case Stop::ctrl_break:
            return "CtrlBreak";
        case Stop::sigterm:
            return "Sigterm";
        case Stop::log_off:
            return "LogOff";
    }
    return "?";
}

}  // namespace

std::vector<StopRow> stops_of(Program program) {
    std::vector<StopRow> rows;
    for (const Kind& kind : kinds_with(program)) {
        rows.push_back({kind, Stop::close});
        rows.push_back({kind, Stop::ctrl_break});
        if (program == Program::linux_program) rows.push_back({kind, Stop::sigterm});
        if (kind.has.session_end) rows.push_back({kind, Stop::log_off});
    }
    return rows;
}

void PrintTo(const StopRow& row, std::ostream* out) {
    *out << row.kind.name << " " << stop_name(row.stop);
}

std::string stop_label(const testing::TestParamInfo<StopRow>& info) {
    return info.param.kind.name + "_" + stop_name(info.param.stop);
}

void StopDuringAQuestion::SetUp() {
    if (const std::string missing = GetParam().kind.missing(); !missing.empty())
        SKIP_OR_FAIL_IN_CI(missing);
}

// Each fixture for the kinds of the table that have what it needs. A test program whose table
// has no kind of one program, or none with what a fixture needs, has none of those tests.
INSTANTIATE_TEST_SUITE_P(Linux, EveryKind, testing::ValuesIn(kinds_with(Program::linux_program)),
                         kind_label);
INSTANTIATE_TEST_SUITE_P(Windows, EveryKind,
                         testing::ValuesIn(kinds_with(Program::windows_program)), kind_label);
INSTANTIATE_TEST_SUITE_P(Linux, EveryKindWithPrimary,
                         testing::ValuesIn(kinds_with(Program::linux_program,
                                                      {.primary_selection = true})),
                         kind_label);
INSTANTIATE_TEST_SUITE_P(Linux, EveryLinuxKind,
                         testing::ValuesIn(kinds_with(Program::linux_program, {.reader = true})),
                         kind_label);
INSTANTIATE_TEST_SUITE_P(Linux, EveryKindWithOrca,
                         testing::ValuesIn(kinds_with(Program::linux_program,
                                                      {.desktop_reader = true})),
                         kind_label);
INSTANTIATE_TEST_SUITE_P(Linux, StopDuringAQuestion,
                         testing::ValuesIn(stops_of(Program::linux_program)), stop_label);
INSTANTIATE_TEST_SUITE_P(Windows, StopDuringAQuestion,
                         testing::ValuesIn(stops_of(Program::windows_program)), stop_label);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryKind);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryKindWithPrimary);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryLinuxKind);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryKindWithOrca);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(StopDuringAQuestion);

}  // namespace e2e
