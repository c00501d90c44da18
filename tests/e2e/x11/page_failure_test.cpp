// SPDX-License-Identifier: GPL-2.0-or-later
// A page that cannot be created, on X11: a close request while its report waits.
#include <gtest/gtest.h>

#include "tests/e2e/x11/x11_run.h"

namespace e2e {
namespace {

using namespace program_texts;

TEST(PageFailure, ACloseRequestWhileAReportIsOpenEndsOnlyAfterItsAnswer) {
    // Given the report of the failed open on the screen
    X11Run run;
    ASSERT_EQ("", run.answer({"nofolder\\x", "z", "z", "z", "z", "z", "z"}));
    const Window box = run.x().wait_window(path_not_found().title());

    // When the window is asked to close while the report waits
    run.close();

    // Then the process waits for the answer: once the window has handled the request (it has
    // drawn itself again since), the program and its box are still there
    ASSERT_EQ("", run.await_next_frame());
    EXPECT_TRUE(run.running());
    EXPECT_TRUE(run.x().exists(box));
    // and after Yes (a click on its button) it ends with 0 instead of going on to the next
    // report
    ASSERT_EQ("", run.answer_box(path_not_found(), BoxReply::click_yes));
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_FALSE(run.x().find_window(write_report(14).title()).has_value());
    EXPECT_EQ(std::vector<std::string>{}, run.new_files());
}

}  // namespace
}  // namespace e2e
