// SPDX-License-Identifier: GPL-2.0-or-later
// Ending the program from outside on every program kind: each way of each kind while a
// question waits, and Pause, which holds it.
#include <signal.h>

#include <gtest/gtest.h>

#include "tests/e2e/every_kind/every_kind.h"

namespace e2e {
namespace {

void stop(ProgramRun& run, Stop way) {
    switch (way) {
        case Stop::close:
            run.close();
            break;
        case Stop::ctrl_break:
            run.ctrl_break();
            break;
        case Stop::sigterm:
            ::kill(run.process().pid(), SIGTERM);
            break;
        case Stop::log_off:
            // As the system ends a session: the query, then its end, both answered.
            ASSERT_EQ("", run.end_session());
            break;
    }
}

TEST_P(StopDuringAQuestion, EndsWithZeroAndNoPageFile) {
    // Given the third question half answered
    auto run = GetParam().kind.start({});
    ASSERT_EQ("", run->answer({"a", "b"}, 2));
    ASSERT_EQ("", run->type_answer("pa"));

    // When the program is told to stop
    ASSERT_NO_FATAL_FAILURE(stop(*run, GetParam().stop));

    // Then it ends with 0, creates no page file, and says nothing
    EXPECT_EQ(0, run->exit_code()) << run->errors();
    EXPECT_EQ(std::vector<std::string>{}, run->new_files());
    EXPECT_EQ("", run->errors());
}

TEST_P(EveryKind, PauseDuringAQuestionDiscardsTheNextKeyOnly) {
    // Given the first question with "Al" typed
    auto run = start();
    ASSERT_EQ("", run->answer({}, 0));
    ASSERT_EQ("", run->type_answer("Al"));

    // When Pause, "x" and "i" follow
    run->key("Pause");
    run->type("x");
    run->type("i");

    // Then only "i" reaches the answer, and the question still waits
    run->expected().type("i");
    EXPECT_EQ("", run->await());
    run->close();
    EXPECT_EQ(0, run->exit_code()) << run->errors();
}

TEST_P(EveryKind, PauseHoldsTheTitleUntilTheNextKeyWhichIsDiscarded) {
    // Given the title paused by Pause, which also ends the title's wait
    auto run = start();
    ASSERT_EQ("", run->await_title());
    run->key("Pause");

    // When the window has drawn itself again since, and a key is pressed
    const std::string held = run->await_next_frame();
    run->type("q");

    // Then the title was still there, and the key only resumed: the first question waits with
    // an empty answer, where the next letter comes first
    EXPECT_EQ("", held);
    ASSERT_EQ("", run->await_question(0));
    ASSERT_EQ("", run->type_answer("r"));
    run->ctrl_break();
    EXPECT_EQ(0, run->exit_code()) << run->errors();
}

}  // namespace
}  // namespace e2e
