// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows program's kind of every shared scenario: the .exe under Wine; its stops include
// the session's end (a log-off), which only Windows has.
#include "tests/e2e/every_kind/every_kind.h"

namespace e2e {
namespace {

INSTANTIATE_TEST_SUITE_P(Windows, EveryKind, testing::Values(Kind::wine), kind_label);
// Windows has no primary selection, and its screen reader's scenarios are the .exe's own.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryKindWithPrimary);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryLinuxKind);

INSTANTIATE_TEST_SUITE_P(Windows, StopDuringAQuestion,
                         testing::Values(StopRow{Kind::wine, Stop::close},
                                         StopRow{Kind::wine, Stop::ctrl_break},
                                         StopRow{Kind::wine, Stop::log_off}),
                         stop_label);

}  // namespace
}  // namespace e2e
