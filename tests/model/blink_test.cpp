// SPDX-License-Identifier: GPL-2.0-or-later
// The cursor's and the text's blink: the phase at a moment, and when the picture next turns.
#include "console/model/blink.h"

#include <chrono>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using console::sleep_ms;
using std::chrono::milliseconds;

struct PhaseCase {
    milliseconds since_start;
    milliseconds since_change;
    bool text_visible;
    bool cursor_on;
};

TEST(Blink, TheCursorTurnsEveryQuarterSecondFromTheLastChangeAndTheTextEveryHalfSecond) {
    const std::vector<PhaseCase> cases = {
        {0ms, 0ms, true, true},       {249ms, 249ms, true, true},    {250ms, 250ms, true, false},
        {499ms, 499ms, true, false},  {500ms, 500ms, false, true},   {999ms, 10ms, false, true},
        {1000ms, 260ms, true, false}, {1750ms, 760ms, false, false},
    };
    for (const auto& row : cases) {
        const console::BlinkPhase phase = console::blink_phase(row.since_start, row.since_change);
        EXPECT_EQ(phase.text_visible, row.text_visible) << row.since_start.count();
        EXPECT_EQ(phase.cursor_on, row.cursor_on) << row.since_change.count();
    }
}

struct NextCase {
    milliseconds since_start;
    milliseconds since_change;
    bool cursor_shown;
    bool blinking_text;
    std::optional<milliseconds> next;
};

TEST(Blink, ThePictureNextTurnsAtTheNearestBlinkAndNeverWhenNothingBlinks) {
    const std::vector<NextCase> cases = {
        {0ms, 0ms, false, false, std::nullopt}, {1234ms, 10ms, false, false, std::nullopt},
        {1234ms, 10ms, true, false, 240ms},     {1234ms, 250ms, true, false, 250ms},
        {1234ms, 10ms, false, true, 266ms},     {1490ms, 10ms, true, true, 10ms},
        {1400ms, 200ms, true, true, 50ms},
    };
    for (const auto& row : cases) {
        const auto next = console::until_next_blink(row.since_start, row.since_change,
                                                    row.cursor_shown, row.blinking_text);
        EXPECT_EQ(next, row.next) << row.since_start.count() << " " << row.since_change.count();
    }
}

struct DelayCase {
    const char* what;
    std::chrono::nanoseconds until_turn;
    int expected;
};

TEST(SleepMs, IsTheTimeUntilTheTurnRoundedUpToAWholeMillisecond) {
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
    for (const DelayCase& c : cases) EXPECT_EQ(sleep_ms(c.until_turn), c.expected) << c.what;
}

}  // namespace
