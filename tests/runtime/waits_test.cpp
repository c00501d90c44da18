// SPDX-License-Identifier: GPL-2.0-or-later
// The timed waits, the end prompt, Pause and the stop request, on the real runtime with the
// in-process host.
#include <gtest/gtest.h>

#include <chrono>

#include "support/test_host.h"

namespace {

using console::Console;
using console::Key;
using testing_support::TestClock;
using testing_support::TestRun;
using namespace std::chrono_literals;

// The program had its chance to go on: it waits again, having seen all the test did.
void settle(TestRun& run) {
    ASSERT_TRUE(run.clock().wait_until_parked()) << "the program never waited";
}

// A program that waits, then shows that the wait ended and reads one answer.
void wait_then_answer(Console& c, int seconds) {
    console::Text answer;
    console_sleep(c, seconds);
    console_print(c, "woke", true);
    console_input(c, answer);
    console_print(c, "[" + answer + "]", true);
    console_sleep(c, 0);
}

TEST(Wait, EndsOnEveryKindOfKeyDownAndLeavesTheKeyInTheBuffer) {
    struct Case {
        const char* what;
        void (*press)(TestRun&);
        const char* answer;
    };
    const Case cases[] = {
        {"a character", [](TestRun& r) { r.type("x"); }, "[x]"},
        {"a two-byte key", [](TestRun& r) { r.press(Key::extended(0x3B)); }, "[]"},
        {"Shift alone", [](TestRun& r) { r.press_keyless(); }, "[]"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TestRun run;
        run.start([](Console& c) { wait_then_answer(c, 0); });
        settle(run);
        ASSERT_EQ(run.screen().row_text(1).find("woke"), std::string::npos);

        test.press(run);

        ASSERT_TRUE(run.wait_for_row(1, "woke")) << to_string(run.screen());
        run.type("\r");
        ASSERT_TRUE(run.wait_for_row(3, test.answer)) << to_string(run.screen());
    }
}

TEST(Wait, RunsItsFullTimeWhenTheKeyCameBeforeIt) {
    TestClock clock(TestClock::Time::manual);
    TestRun run(clock);
    run.type("k");

    run.start([](Console& c) { wait_then_answer(c, 1); });

    // The wait is for exactly one second from its start
    const auto parked = clock.wait_until_parked();
    ASSERT_TRUE(parked);
    ASSERT_TRUE(parked->deadline);
    EXPECT_EQ(*parked->deadline - parked->since, 1s);
    // and runs all of it, though the key came before it
    clock.advance(999ms);
    EXPECT_EQ(run.screen().row_text(1).find("woke"), std::string::npos);
    clock.advance(1ms);
    ASSERT_TRUE(run.wait_for_row(1, "woke"));
    run.type("\r");
    EXPECT_TRUE(run.wait_for_row(3, "[k]")) << "the early key stays for the line input";
}

TEST(Wait, TakesItsSecondsAndEndsAtOnceOnAKeyDown) {
    for (const int seconds : {1, 2, 3}) {
        SCOPED_TRACE(seconds);
        TestClock clock(TestClock::Time::manual);
        TestRun run(clock);
        run.start([seconds](Console& c) { wait_then_answer(c, seconds); });
        const auto parked = clock.wait_until_parked();
        ASSERT_TRUE(parked && parked->deadline);
        EXPECT_EQ(*parked->deadline - parked->since, std::chrono::seconds(seconds));

        // Half way, a keyless press ends it with no time passing
        clock.advance(std::chrono::milliseconds(500 * seconds));
        EXPECT_EQ(run.screen().row_text(1).find("woke"), std::string::npos);
        run.press_keyless();
        ASSERT_TRUE(run.wait_for_row(1, "woke"));
        EXPECT_EQ(clock.now() - parked->since, std::chrono::milliseconds(500 * seconds));
    }
}

TEST(Wait, PauseHoldsItUntilAnotherKeyWhichIsDiscarded) {
    TestRun run;
    run.start([](Console& c) { wait_then_answer(c, 0); });
    settle(run);

    run.press_pause();
    run.press_pause();  // Pause again does not resume.
    settle(run);
    EXPECT_EQ(run.screen().row_text(1).find("woke"), std::string::npos) << to_string(run.screen());
    run.type("z");  // Resumes, and is itself discarded.

    ASSERT_TRUE(run.wait_for_row(1, "woke"));
    run.type("\r");
    EXPECT_TRUE(run.wait_for_row(3, "[]")) << to_string(run.screen());
}

TEST(Pause, HoldsAtTheNextStatementCheckUntilAKeyAndCloseStillEnds) {
    const auto program = [](Console& c) {
        console_print(c, "first", true);
        statement_check(c, 1);
        console_print(c, "second", true);
        statement_check(c, 2);
        console_sleep(c, 0);
    };
    {
        TestRun run;
        run.press_pause();
        run.start(program);
        ASSERT_TRUE(run.wait_for_row(1, "first"));
        settle(run);
        EXPECT_EQ(run.screen().row_text(2).find("second"), std::string::npos);
        run.press_keyless();  // Any other key resumes, Shift alone included.
        EXPECT_TRUE(run.wait_for_row(2, "second")) << to_string(run.screen());
    }
    {
        TestRun run;
        run.press_pause();
        run.start(program);
        ASSERT_TRUE(run.wait_for_row(1, "first"));
        run.press_ctrl_break();
        EXPECT_TRUE(run.wait_for_end());
        EXPECT_EQ(run.screen().row_text(2).find("second"), std::string::npos);
    }
}

TEST(Stop, EndsTheProgramWhereverItWaits) {
    struct Case {
        const char* where;
        void (*program)(Console&);
    };
    const Case cases[] = {
        {"a timed wait", [](Console& c) { console_sleep(c, 3600); }},
        {"a wait for a key", [](Console& c) { console_sleep(c, 0); }},
        {"line input",
         [](Console& c) {
             console::Text answer;
             console_input(c, answer);
         }},
        {"the end prompt", [](Console& c) { console_end(c); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.where);
        TestRun run;
        run.start([&test](Console& c) {
            console_print(c, "waiting", false);
            test.program(c);
            console_print(c, "went on", true);  // Never reached.
        });
        ASSERT_TRUE(run.wait_for_row(1, "waiting"));

        run.close();

        EXPECT_TRUE(run.wait_for_end());
        EXPECT_EQ(run.screen().row_text(1).find("went on"), std::string::npos);
    }
}

TEST(Stop, TakesEffectAtTheEndOfTheRunningStatement) {
    TestRun run;
    run.close();

    run.start([](Console& c) {
        console_print(c, "one", true);
        statement_check(c, 1);
        console_print(c, "two", true);
    });

    EXPECT_TRUE(run.wait_for_end());
    EXPECT_EQ(run.screen().row_text(1).substr(0, 3), "one");
    EXPECT_EQ(run.screen().row_text(2).substr(0, 3), "   ");
}

TEST(EndPrompt, IgnoresKeysTypedBeforeItAndShiftAlone) {
    TestRun run;
    run.type("abc");

    run.start([](Console& c) {
        console_set_colour(c, 14);
        console_print(c, "rows above stay", true);
        console_end(c);
    });

    ASSERT_TRUE(run.wait_for_row(25, "Press any key to continue"));
    const console::TextScreen prompt = run.screen();
    EXPECT_EQ(prompt.at(25, 1).foreground, 14);
    EXPECT_EQ(prompt.row_text(1).substr(0, 15), "rows above stay");
    EXPECT_EQ(prompt.row(), 25);
    EXPECT_EQ(prompt.column(), 26);
    EXPECT_FALSE(prompt.cursor_shown());
    run.press_keyless();
    settle(run);
    EXPECT_FALSE(run.ended()) << "neither the keys typed before it nor Shift answer the prompt";

    run.press(Key::extended(0x6B));  // Alt+F4 is a key like any other here.

    EXPECT_TRUE(run.wait_for_end());
}

TEST(EndPrompt, PauseMakesTheNextKeyDiscarded) {
    TestRun run;
    run.start([](Console& c) { console_end(c); });
    ASSERT_TRUE(run.wait_for_row(25, "Press any key"));

    run.press_pause();
    run.type("a");
    settle(run);
    EXPECT_FALSE(run.ended());
    run.type("b");

    EXPECT_TRUE(run.wait_for_end());
}

}  // namespace
