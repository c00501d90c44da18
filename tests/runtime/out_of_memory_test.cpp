// SPDX-License-Identifier: GPL-2.0-or-later
// Exhausted memory: a box that names the allocation, then the end of the program.
#include <gtest/gtest.h>

#include "support/test_host.h"

namespace {

using console::BoxAnswer;
using console::Console;
using testing_support::TestRun;

TEST(OutOfMemory, InTheLineInputShowsCriticalError16AndEnds) {
    TestRun run;
    run.answer_boxes_with(BoxAnswer::ok);
    run.fail_allocation(16);

    run.start([](Console& c) {
        console::Text answer;
        console_input(c, answer);
        console_print(c, "went on", true);
    });

    EXPECT_TRUE(run.wait_for_end());
    const auto boxes = run.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Critical Error #16");
    EXPECT_EQ(boxes[0].text, "Out of memory");
    EXPECT_EQ(boxes[0].buttons, console::BoxButtons::ok);
    EXPECT_EQ(run.screen().row_text(1).find("went on"), std::string::npos);
}

TEST(OutOfMemory, AnywhereElseShowsANumberOfItsOwn) {
    TestRun run;
    run.answer_boxes_with(BoxAnswer::ok);

    run.start([](Console&) { throw std::bad_alloc(); });

    EXPECT_TRUE(run.wait_for_end());
    const auto boxes = run.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Critical Error #18");
    EXPECT_EQ(boxes[0].text, "Out of memory");
}

}  // namespace
