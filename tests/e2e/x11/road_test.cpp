// SPDX-License-Identifier: GPL-2.0-or-later
// The road on X11: keys during the title and the closing waits, and answers long enough to
// scroll.
#include <gtest/gtest.h>

#include "tests/e2e/x11/x11_run.h"

namespace e2e {
namespace {

using namespace program_texts;

TEST(Road, EnterDuringTheTitleGivesTheEmptyNameAndAsksTheSecondQuestionAtOnce) {
    // Given the title on the screen
    X11Run run;
    ASSERT_EQ("", run.await_title());

    // When Enter is pressed while it shows, and the other answers are left empty
    run.key("Return");

    // Then the first question is answered empty and the second waits on row 2
    run.expected().question(0);
    run.expected().enter();
    ASSERT_EQ("", run.await_question(1));
    for (int index = 2; index < 7; ++index) {
        run.enter();
        ASSERT_EQ("", run.await_question(index));
    }
    run.enter();
    // and the page is ".html", whose title and heading hold nothing
    ASSERT_EQ("", run.await_closing(2, run.location_line("", true), false));
    EXPECT_EQ(
        "<HTML><HEAD><TITLE>'s Page</TITLE></HEAD>\r\n"
        "<BODY text='' bgcolor='' font=''><H1 align='center'></H1>\r\n"
        "<br>\r\nAge:<br>\r\nFav. Food:<br>\r\n<a href='mailto:'>My Email</a>\r\n"
        "</BODY></HTML>\r\n",
        read_file(run.page_file("")));
    run.close();
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Road, KeysDuringTheClosingWaitsEndThemButDoNotAnswerThePrompt) {
    // Given the first closing line on the screen
    X11Run run;
    ASSERT_EQ("", run.answer({"a", "b", "c", "d", "e", "f", "g"}));
    ASSERT_EQ("", run.await_closing(1, "", false));
    const std::string location = run.location_line("a", true);

    // When a character key is pressed in each of the two waits
    run.type("q");
    ASSERT_EQ("", run.await_closing(2, location, false));
    run.type("w");
    ASSERT_EQ("", run.await_closing(2, location, true));

    // Then the prompt still waits once its window has drawn itself again, and a close request
    // ends the program there with 0
    EXPECT_EQ("", run.await_next_frame());
    EXPECT_TRUE(run.running());
    run.close();
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Road, ShiftAloneEndsAWaitButNotTheNextOneNorThePrompt) {
    // Given the first closing line on the screen
    X11Run run;
    ASSERT_EQ("", run.answer({"a", "b", "c", "d", "e", "f", "g"}));
    ASSERT_EQ("", run.await_closing(1, "", false));
    const std::string location = run.location_line("a", true);

    // When Shift alone is pressed in the first wait, and nothing in the second
    const auto pressed = Clock::now();
    run.key("Shift_L");
    ASSERT_EQ("", run.await_closing(2, location, false));
    ASSERT_EQ("", run.await_closing(2, location, true));

    // Then the second wait took its three seconds: the Shift that ended the first was not kept
    EXPECT_GE(Clock::now() - pressed, 2900ms);
    // and Shift at the prompt does not answer it: the prompt still waits once the window has
    // drawn itself again, until a character key
    run.key("Shift_L");
    EXPECT_EQ("", run.await_next_frame());
    EXPECT_TRUE(run.running());
    run.type("k");
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Road, LongAnswersScrollTheQuestionsWhileRow25StaysBlank) {
    // Given answers of 224 bytes each, typed partly with Tab, four rows with their questions
    X11Run run;
    ASSERT_EQ("", run.await_title());

    // When all seven are typed; the window is checked against the expected screen, kept by
    // the same rules, after every few keys
    Image last;
    for (int index = 0; index < 7; ++index) {
        ASSERT_EQ("", run.await_question(index));
        std::string keys;
        for (int word = 0; word < 28; ++word)
            keys += std::string(1, static_cast<char>('A' + index)) + std::to_string(word) + "\t";
        ASSERT_EQ("", run.type_answer(keys)) << "answer " << index + 1;
        if (index == 6) last = run.x().capture(run.window());
        run.enter();
    }

    // Then rows 1 to 24 scrolled by the first question's four rows, the last answer ends on
    // row 24, and row 25 stayed blank
    EXPECT_EQ("  G26     G27     " + std::string(62, ' '), read_row(last, 24));
    EXPECT_EQ(std::string(80, ' '), read_row(last, 25));
    const std::string row_1 = question_prompt(1) + "B0      B1";
    EXPECT_EQ(row_1, read_row(last, 1).substr(0, row_1.size()));
    run.close();
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

}  // namespace
}  // namespace e2e
