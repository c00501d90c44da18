// SPDX-License-Identifier: GPL-2.0-or-later
// Ending the program on X11 beyond the stops every kind has: the X server going away, a close
// at the end prompt, Ctrl+Break while paused.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/x11/x11_run.h"

namespace e2e {
namespace {

TEST(Stop, TheXServerGoneDuringAQuestionIsACloseRequestAfterOneLine) {
    // Given the second question half answered
    X11Run run;
    ASSERT_EQ("", run.answer({"a"}, 1));
    ASSERT_EQ("", run.type_answer("pa"));

    // When the X server closes the program's connection
    run.x().kill_client(run.window());

    // Then the program ends with 0 as for a close request, with no page, after one line on
    // standard error
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, run.new_files());
    const std::string errors = run.errors();
    EXPECT_EQ(1, std::count(errors.begin(), errors.end(), '\n')) << errors;
    EXPECT_NE(std::string::npos, errors.find("X server")) << errors;
}

TEST(Stop, ACloseRequestAtTheEndPromptEndsWithZero) {
    // Given the end prompt
    X11Run run;
    ASSERT_EQ("", run.answer({"a", "b", "c", "d", "e", "f", "g"}));
    const std::string location = run.location_line("a", true);
    ASSERT_EQ("", run.await_closing(1, location, false));
    run.key("Shift_L");  // Shortens the waits of the closing lines.
    ASSERT_EQ("", run.await_closing(2, location, false));
    run.key("Shift_L");
    ASSERT_EQ("", run.await_closing(2, location, true));

    // When the window is asked to close
    run.close();

    // Then the program ends with 0, its page written
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ(std::vector<std::string>{"a.html"}, run.new_files());
}

TEST(Stop, CtrlBreakEndsThePausedTitle) {
    // Given the title paused by Pause, still there once the window has drawn itself again
    X11Run run;
    ASSERT_EQ("", run.await_title());
    run.key("Pause");
    ASSERT_EQ("", run.await_next_frame());

    // When Ctrl+Break is pressed
    run.ctrl_break();

    // Then the program ends with 0, without a page
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, run.new_files());
}

}  // namespace
}  // namespace e2e
