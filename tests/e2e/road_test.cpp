// SPDX-License-Identifier: GPL-2.0-or-later
// The road of one run through the real program: title, questions, page, closing lines, end.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "console/model/picture.h"
#include "tests/e2e/program_run.h"

namespace e2e {
namespace {

const std::array<std::string, 6> typical = {
    "Ann O'Lee", "navy", "ivory", "Courier", "ann@example.org", "42",
};

// The page for the typical answers, its answers escaped where they stand in the markup.
const std::string typical_page =
    "<HTML><HEAD><TITLE>Ann O&#39;Lee's Page</TITLE></HEAD>\r\n"
    "<BODY text='navy' bgcolor='ivory' font='Courier'><H1 align='center'>Ann O&#39;Lee</H1>\r\n"
    "<br>\r\n"
    "Age:42<br>\r\n"
    "Fav. Food:Fish &amp; chips<br>\r\n"
    "<a href='mailto:ann@example.org'>My Email</a>\r\n"
    "</BODY></HTML>\r\n";

// The colours of a row's lit pixels, and the row read back as text.
std::set<std::uint32_t> lit_colours(const Image& picture, int row) {
    std::set<std::uint32_t> colours;
    for (int column = 1; column <= console::screen_columns; ++column)
        if (const SeenCell cell = read_cell(picture, row, column); cell.colour != 0)
            colours.insert(cell.colour);
    return colours;
}

TEST(Road, TypicalAnswersGiveTheirPageTheClosingLinesAndExitZero) {
    // Given the program on its black start screen
    ProgramRun run;

    // When the title shows, the seven questions are answered (the food typed as
    // "Fish, & chips"), and the closing lines pass
    ASSERT_EQ("", run.await_title());
    const Image title = run.x().capture(run.window());
    for (int index = 0; index < 6; ++index) {
        ASSERT_EQ("", run.await_question(index)) << "question " << index + 1;
        ASSERT_EQ("", run.type_answer(typical[static_cast<std::size_t>(index)]));
        run.enter();
    }
    // The comma typed into the food never shows and never reaches the answer.
    ASSERT_EQ("", run.await_question(6));
    ASSERT_EQ("", run.type_answer("Fish"));
    run.x().type(",");
    ASSERT_EQ("", run.type_answer(" & chips"));
    run.enter();
    const std::filesystem::path page = run.drive_c() / "Ann O'Lee.html";
    ASSERT_EQ("", run.await_closing(1, "", false));
    const Image closing = run.x().capture(run.window());
    ASSERT_EQ("", run.await_closing(2, location_message(page, true), false));
    ASSERT_EQ("", run.await_closing(2, location_message(page, true), true));
    EXPECT_TRUE(run.process().running()) << "the end prompt must wait for its key";
    run.x().type("x");

    // Then the title stood in light green 22 columns in, the page holds the seven records,
    // the closing lines were yellow, and the process ended with 0 and nothing on stderr
    EXPECT_EQ(title_line, read_row(title, 1).substr(0, title_line.size()));
    EXPECT_EQ(std::set<std::uint32_t>{0x55FF55}, lit_colours(title, 1));
    EXPECT_EQ(std::set<std::uint32_t>{0xFFFF55}, lit_colours(closing, 1));
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ(typical_page, read_file(page));
    EXPECT_EQ(std::vector<std::string>{"Ann O'Lee.html"}, entries(run.drive_c()));
    EXPECT_EQ("", run.errors());
}

TEST(Road, EnterDuringTheTitleGivesTheEmptyNameAndAskTheSecondQuestionAtOnce) {
    // Given the title on the screen
    ProgramRun run;
    ASSERT_EQ("", run.await_title());

    // When Enter is pressed while it shows, and the other answers are left empty
    run.enter();

    // Then the first question is answered empty and the second waits on row 2
    run.expect_question(0);
    run.expected().show_cursor(false);
    run.expected().print("", true);
    ASSERT_EQ("", run.await_question(1));
    for (int index = 2; index < 8; ++index) {
        run.enter();
        if (index < 7) {
            ASSERT_EQ("", run.await_question(index));
        }
    }
    // and the page is ".html", whose title and heading hold nothing
    const std::filesystem::path page = run.drive_c() / ".html";
    ASSERT_EQ("", run.await_closing(2, location_message(page, true), false));
    EXPECT_EQ(
        "<HTML><HEAD><TITLE>'s Page</TITLE></HEAD>\r\n"
        "<BODY text='' bgcolor='' font=''><H1 align='center'></H1>\r\n"
        "<br>\r\nAge:<br>\r\nFav. Food:<br>\r\n<a href='mailto:'>My Email</a>\r\n"
        "</BODY></HTML>\r\n",
        read_file(page));
    run.x().request_close(run.window());
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

// Runs the questions with one-letter answers, up to the first closing line.
void answer_briefly(ProgramRun& run) {
    ASSERT_EQ("", run.await_title());
    for (int index = 0; index < 7; ++index) {
        ASSERT_EQ("", run.await_question(index));
        ASSERT_EQ("", run.type_answer(std::string(1, static_cast<char>('a' + index))));
        run.enter();
    }
    ASSERT_EQ("", run.await_closing(1, "", false));
}

TEST(Road, KeysDuringTheClosingWaitsShortenThemButDoNotAnswerThePrompt) {
    // Given the first closing line on the screen
    ProgramRun run;
    ASSERT_NO_FATAL_FAILURE(answer_briefly(run));
    const std::string location = location_message(run.drive_c() / "a.html", true);

    // When a key is pressed in each of the two waits
    const auto pressed = Clock::now();
    run.x().type("q");
    ASSERT_EQ("", run.await_closing(2, location, false));
    const auto second_line = Clock::now();
    run.x().type("w");
    ASSERT_EQ("", run.await_closing(2, location, true));
    const auto prompt = Clock::now();

    // Then each wait ended well before its two or three seconds, the prompt still waits,
    // and a close request ends the program there with 0
    EXPECT_LT(second_line - pressed, 1500ms);
    EXPECT_LT(prompt - second_line, 2500ms);
    // The prompt looks for its key every 100 ms; a kept key would have ended it long since.
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(run.process().running());
    EXPECT_EQ("", run.await());
    run.x().request_close(run.window());
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Road, ShiftAloneEndsAWaitButNotThePrompt) {
    // Given the first closing line on the screen
    ProgramRun run;
    ASSERT_NO_FATAL_FAILURE(answer_briefly(run));
    const std::string location = location_message(run.drive_c() / "a.html", true);

    // When Shift alone is pressed in the first wait, and at the prompt
    const auto pressed = Clock::now();
    run.x().key("Shift_L");
    ASSERT_EQ("", run.await_closing(2, location, false));
    EXPECT_LT(Clock::now() - pressed, 1500ms);
    ASSERT_EQ("", run.await_closing(2, location, true));
    run.x().key("Shift_L");

    // Then the prompt goes on waiting until a character key
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(run.process().running());
    run.x().type("k");
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Road, LongAnswersScrollTheQuestionsWhileRow25StaysBlank) {
    // Given answers of 224 bytes each, typed partly with Tab, four rows with their questions
    ProgramRun run;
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
    // row 24, and row 25
    // stayed blank
    EXPECT_EQ("  G26     G27     " + std::string(62, ' '), read_row(last, 24));
    EXPECT_EQ(std::string(80, ' '), read_row(last, 25));
    const std::string row_1 = questions[1] + "? B0      B1";
    EXPECT_EQ(row_1, read_row(last, 1).substr(0, row_1.size()));
    run.x().request_close(run.window());
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

}  // namespace
}  // namespace e2e
