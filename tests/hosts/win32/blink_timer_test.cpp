// SPDX-License-Identifier: GPL-2.0-or-later
// The blink timer's delay: the time until the picture turns in a window timer's milliseconds.
#include "console/hosts/win32/blink_timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;
using console::win32::timer_delay_ms;

struct DelayCase {
    const char* what;
    std::chrono::nanoseconds until_turn;
    unsigned expected;
};

TEST(BlinkTimer, TheDelayIsTheTimeUntilTheTurnRoundedUpToAWholeMillisecond) {
    const std::vector<DelayCase> cases = {
        {"a cursor blink ahead", 250ms, 250},
        {"a text blink ahead", 500ms, 500},
        {"just past a whole millisecond waits for the next", 249ms + 1ns, 250},
        {"just short of a whole millisecond", 249ms + 999999ns, 250},
        {"a whole millisecond exactly", 1ms, 1},
        {"less than a millisecond still waits one", 1ns, 1},
        {"a turn that is due now still waits one", 0ns, 1},
        {"a turn already past still waits one", -3ms, 1},
    };
    for (const DelayCase& c : cases) EXPECT_EQ(timer_delay_ms(c.until_turn), c.expected) << c.what;
}

}  // namespace
