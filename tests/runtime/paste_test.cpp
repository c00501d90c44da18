// SPDX-License-Identifier: GPL-2.0-or-later
// Where a paste's bytes go: into the answer being read when it was asked for, after the keys
// typed before its text arrived and before those typed after, none lost to the key buffer.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "support/test_host.h"

namespace {

using console::Console;
using console::Text;
using testing_support::TestRun;

// Two answers, one question each, then a wait for a key, so that the test sees both.
struct TwoAnswers {
    std::array<Text, 2> answers;
    void run(Console& c) {
        console_print(c, "1? ", false);
        console_input(c, answers[0]);
        console_print(c, "2? ", false);
        console_input(c, answers[1]);
        console_print(c, "done", true);
        console_sleep(c, 0);
    }
};

// Whether the screen asks question `n`: its prompt shows and the cursor after it.
bool asking(const console::TextScreen& s, int n) {
    const std::string prompt = std::to_string(n) + "? ";
    return s.cursor_shown() && s.row_text(s.row()).starts_with(prompt);
}

bool done(const console::TextScreen& s) {
    for (int row = 1; row <= 24; ++row)
        if (s.row_text(row).starts_with("done")) return true;
    return false;
}

class Paste : public testing::Test {
protected:
    void start() {
        run_.start([this](Console& c) { program_.run(c); });
        ASSERT_TRUE(run_.wait_for_screen([](const auto& s) { return asking(s, 1); }));
    }
    void finish() {
        ASSERT_TRUE(run_.wait_for_screen(done)) << to_string(run_.screen());
        // A key counts for the wait only once the wait has begun.
        ASSERT_TRUE(run_.clock().wait_until_parked());
        run_.type(" ");
        ASSERT_TRUE(run_.wait_for_end());
    }

    TestRun run_;
    TwoAnswers program_;
};

TEST_F(Paste, ComesAfterTheKeysTypedBeforeItArrivedAndBeforeThoseTypedAfter) {
    // Given the first answer being read, two keys typed
    start();
    run_.type_ahead("ab");

    // When a paste arrives, then two more keys and Enter
    run_.paste("CD");
    run_.type_ahead("ef\r");

    // Then the answer holds them in that order, and the second question waits
    ASSERT_TRUE(run_.wait_for_screen([](const auto& s) { return asking(s, 2); }));
    EXPECT_EQ("abCDef", program_.answers[0]);
    run_.type("x\r");
    finish();
}

TEST_F(Paste, LosesNoByteToTheFifteenKeysTheBufferHolds) {
    // Given the first answer being read
    start();

    // When 200 bytes are pasted at once, then Enter typed
    std::string bytes;
    for (int n = 0; n < 200; ++n) bytes += static_cast<char>('a' + n % 26);
    run_.paste(bytes);
    run_.type("\r");

    // Then the answer holds the first 200, every one
    ASSERT_TRUE(run_.wait_for_screen([](const auto& s) { return asking(s, 2); }));
    EXPECT_EQ(bytes, program_.answers[0]);
    run_.type("x\r");
    finish();
}

TEST_F(Paste, WhoseAnswerEndedBeforeItsTextCameTypesNothing) {
    // Given a paste asked for during the first answer
    start();
    const std::uint64_t ticket = run_.ask_paste();
    ASSERT_NE(0u, ticket);

    // When Enter ends that answer before the text arrives, in the second answer's time
    run_.type("x\r");
    ASSERT_TRUE(run_.wait_for_screen([](const auto& s) { return asking(s, 2); }));
    run_.arrive(ticket, "late");
    run_.type("y\r");

    // Then neither answer holds the paste
    finish();
    EXPECT_EQ("x", program_.answers[0]);
    EXPECT_EQ("y", program_.answers[1]);
}

TEST_F(Paste, AskedForBetweenTwoQuestionsGoesToTheNext) {
    // Given a paste asked for the moment the second question shows, before its answer is read
    std::uint64_t ticket = 0;
    run_.on_publish([&](const console::TextScreen& s) {
        if (!ticket && s.row_text(2).starts_with("2? ") && !s.cursor_shown())
            ticket = run_.ask_paste();
    });
    start();
    run_.type("x\r");
    ASSERT_TRUE(run_.wait_for_screen([](const auto& s) { return asking(s, 2); }));
    ASSERT_NE(0u, ticket);

    // When its text arrives, and Enter
    run_.arrive(ticket, "next");
    run_.type("\r");

    // Then the second answer holds it
    finish();
    EXPECT_EQ("x", program_.answers[0]);
    EXPECT_EQ("next", program_.answers[1]);
}

TEST_F(Paste, AfterPauseIsTypedWholeAndTheNextTypedKeyIsDiscarded) {
    // Given the first answer being read, and Pause pressed
    start();
    run_.press_pause();

    // When a paste arrives, then two keys and Enter
    run_.paste("AB");
    run_.type("zq\r");

    // Then the paste is whole, and only the typed z went to Pause
    ASSERT_TRUE(run_.wait_for_screen([](const auto& s) { return asking(s, 2); }));
    EXPECT_EQ("ABq", program_.answers[0]);
    run_.type("x\r");
    finish();
}

TEST(PasteWithoutAnAnswer, WhileTheProgramWaitsThereIsNoAnswerToPasteInto) {
    // Given a program in a wait for a key (as the title's and the closing lines' waits are)
    // before its one answer
    TestRun run;
    Text answer;
    run.start([&answer](Console& c) {
        console_print(c, "title", true);
        console_sleep(c, 0);
        console_print(c, "1? ", false);
        console_input(c, answer);
        console_print(c, "done", true);
        console_sleep(c, 0);
    });
    ASSERT_TRUE(run.wait_for_row(1, "title"));
    ASSERT_TRUE(run.clock().wait_until_parked());

    // When a paste is asked for there, and its text comes once the answer is read
    const std::uint64_t ticket = run.ask_paste();
    run.press_keyless();
    ASSERT_TRUE(run.wait_for_screen([](const auto& s) { return s.cursor_shown(); }));
    run.arrive(ticket, "title's");
    run.type("a\r");

    // Then it had no answer and typed nothing
    EXPECT_EQ(0u, ticket);
    ASSERT_TRUE(run.wait_for_screen(done));
    EXPECT_EQ("a", answer);
    ASSERT_TRUE(run.clock().wait_until_parked());
    run.type(" ");
    EXPECT_TRUE(run.wait_for_end());
}

}  // namespace
