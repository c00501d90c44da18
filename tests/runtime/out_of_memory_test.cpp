// SPDX-License-Identifier: GPL-2.0-or-later
// Exhausted memory: a box that names the allocation, then the end of the program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "console/model/line_editor.h"
#include "support/test_host.h"

namespace {

// Memory cannot be made to run out at one chosen allocation on this machine, so the test
// binary's allocator refuses the line editor's allocation while this is set.
std::atomic<bool> refuse_line_editor{false};

}  // namespace

void* operator new(std::size_t size) {
    if (size == sizeof(console::LineEditor) && refuse_line_editor.exchange(false))
        throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using console::BoxAnswer;
using console::Console;
using testing_support::TestRun;

TEST(OutOfMemory, InTheLineInputShowsCriticalError16AndEnds) {
    TestRun run;
    run.answer_boxes_with(BoxAnswer::ok);
    refuse_line_editor = true;

    run.start([](Console& c) {
        console::Text answer;
        console_input(c, answer);
        console_print(c, "went on", true);
    });

    EXPECT_EQ(run.wait_for_exit(), 0);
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

    EXPECT_EQ(run.wait_for_exit(), 0);
    const auto boxes = run.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Critical Error #18");
    EXPECT_EQ(boxes[0].text, "Out of memory");
}

}  // namespace
