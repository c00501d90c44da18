// SPDX-License-Identifier: GPL-2.0-or-later
// The per-statement check, the pending error and the printing operations on the runtime.
#include <gtest/gtest.h>

#include <chrono>

#include "support/test_host.h"

namespace {

using console::BoxAnswer;
using console::Console;
using testing_support::TestClock;
using testing_support::TestRun;
using namespace std::chrono_literals;

TEST(PendingError, SkipsTheRestOfItsStatementAndIsReportedWithItsNumber) {
    TestRun run;
    run.answer_boxes_with(BoxAnswer::yes);

    run.start([](Console& c) {
        console_set_colour(c, 32);  // Illegal: nothing changes, error 5.
        console_print(c, "skipped", true);
        statement_check(c, 7);
        console_print(c, "next statement", true);
        console_sleep(c, 0);
    });

    ASSERT_TRUE(run.wait_for_row(1, "next statement")) << to_string(run.screen());
    const auto boxes = run.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Unhandled Error #5");
    EXPECT_EQ(boxes[0].text, "Line: 7 (in main module)\nIllegal function call\nContinue?");
    EXPECT_EQ(boxes[0].buttons, console::BoxButtons::yes_no);
    EXPECT_EQ(run.screen().at(1, 1).foreground, 7) << "the colour did not change";
}

TEST(PendingError, NoEndsTheProgramAtOnceWithoutThePrompt) {
    TestRun run;
    run.answer_boxes_with(BoxAnswer::no);

    run.start([](Console& c) {
        console_set_colour(c, -1);
        statement_check(c, 2);
        console_print(c, "never", true);
    });

    EXPECT_TRUE(run.wait_for_end());
    EXPECT_EQ(run.screen().row_text(1).find("never"), std::string::npos);
    EXPECT_EQ(run.screen().row_text(25).find("Press"), std::string::npos);
}

TEST(PendingError, ACloseRequestWhileTheReportIsOpenEndsOnlyAfterTheAnswer) {
    TestRun run;
    run.start([](Console& c) {
        console_set_colour(c, 99);
        statement_check(c, 3);
        console_print(c, "after the report", true);
    });
    ASSERT_TRUE(run.wait_for_box());

    run.close();
    EXPECT_TRUE(run.box_open()) << "the close request leaves the report waiting for its answer";
    EXPECT_FALSE(run.ended());
    run.answer(BoxAnswer::yes);

    EXPECT_TRUE(run.wait_for_end());
    EXPECT_EQ(run.screen().row_text(1).find("after the report"), std::string::npos);
}

TEST(PendingError, WithNoBoxAtAllTheReportGoesToStandardErrorAndTheProgramGoesOn) {
    TestRun run;
    run.answer_boxes_with(BoxAnswer::failed);
    testing::internal::CaptureStderr();

    run.start([](Console& c) {
        console_set_colour(c, 40);
        statement_check(c, 13);
        console_print(c, "went on", true);
        console_sleep(c, 0);
    });

    const bool went_on = run.wait_for_row(1, "went on");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unhandled Error #5: Line: 13 (in main module) Illegal function call Continue?\n");
    EXPECT_TRUE(went_on) << "the default answer, Yes";
}

TEST(Print, TheBellShowsNoGlyphAndPausesAQuarterSecond) {
    TestClock clock(TestClock::Time::manual);
    TestRun run(clock);

    run.start([](Console& c) {
        console_print(c, "a\ab", true);
        console_print(c, "done", true);
        console_sleep(c, 0);
    });

    // The bytes before the bell show, and the printing pauses for exactly 250 ms
    const auto parked = clock.wait_until_parked();
    ASSERT_TRUE(parked && parked->deadline);
    EXPECT_EQ(*parked->deadline - parked->since, 250ms);
    EXPECT_EQ(run.screen().row_text(1).substr(0, 2), "a ");
    clock.advance(249ms);
    EXPECT_EQ(run.screen().row_text(1).substr(0, 2), "a ");
    clock.advance(1ms);
    ASSERT_TRUE(run.wait_for_row(2, "done"));
    EXPECT_EQ(run.screen().row_text(1).substr(0, 3), "ab ");
}

}  // namespace
