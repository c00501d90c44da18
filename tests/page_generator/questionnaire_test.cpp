// SPDX-License-Identifier: GPL-2.0-or-later
// The questionnaire's whole road in-process: what the screen shows at each phase.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "console/model/paste_text.h"
#include "page_generator/run_questionnaire.h"
#include "support/test_host.h"

namespace {

using console::BoxAnswer;
using testing_support::TestClock;
using testing_support::TestRun;
using namespace std::chrono_literals;

const std::string title = "                      Quorvello:: Tavimbrek";
const std::string first_question = "Please enter your name (displayed at top of page):? ";

bool row_in_colour(const console::TextScreen& s, int row, const std::string& text, int colour) {
    if (s.row_text(row).compare(0, text.size(), text) != 0) return false;
    for (int column = 1; column <= static_cast<int>(text.size()); ++column)
        if (s.at(row, column).foreground != colour) return false;
    return true;
}

TEST(Questionnaire, ShowsTitleQuestionsClosingLinesAndPrompt) {
    TestRun run;
    run.answer_boxes_with(BoxAnswer::yes);
    run.start(page_generator::run_questionnaire);

    ASSERT_TRUE(run.wait_for_screen(
        [](const console::TextScreen& s) { return row_in_colour(s, 1, title, 10); }));
    ASSERT_TRUE(run.hurry_until([](const console::TextScreen& s) { return s.cursor_shown(); }));
    const console::TextScreen asking = run.screen();
    EXPECT_TRUE(row_in_colour(asking, 1, first_question, 10));
    EXPECT_TRUE(asking.cursor_shown());
    EXPECT_EQ(asking.column(), 53);

    // Each answer once its question shows: the key buffer holds only 15 keys.
    const char* answers[] = {"Ada", "navy", "white", "Courier", "ada@example.org", "36", "soup"};
    for (int row = 1; row <= 7; ++row) {
        ASSERT_TRUE(run.wait_for_screen([row](const console::TextScreen& s) {
            return s.row() == row && s.cursor_shown();
        })) << to_string(run.screen());
        run.type(std::string(answers[row - 1]) + "\r");
    }
    ASSERT_TRUE(run.hurry_until([](const console::TextScreen& s) {
        return s.row_text(25).starts_with("Press any key to continue");
    })) << to_string(run.screen());
    const console::TextScreen end = run.screen();
    EXPECT_TRUE(row_in_colour(
        end, 1, "             Page processed, Thank you for using this program.", 14));
    // The location line tells where the page really is: drive C is the run's folder, except
    // on Windows, where it is the real drive C and the page path goes to the system as it is
#ifdef _WIN32
    const std::string page = "c:\\Ada.html";
#else
    const std::string page = run.drive_c().string() + "/Ada.html";
#endif
    const std::string location = std::string(20, ' ') + "Page will be found in " + page;
    ASSERT_LE(location.size(), 80u) << "the test's folder makes the line wrap";
    EXPECT_EQ(end.row_text(2), location + std::string(80 - location.size(), ' '));
    EXPECT_EQ(end.at(2, 21).foreground, 14);
    EXPECT_TRUE(row_in_colour(end, 25, "Press any key to continue", 14));
    EXPECT_FALSE(end.cursor_shown());

    run.type(" ");
    EXPECT_TRUE(run.wait_for_end());
}

TEST(Questionnaire, QuestionsFollowEachOtherRowByRow) {
    TestRun run;
    run.start(page_generator::run_questionnaire);
    ASSERT_TRUE(run.wait_for_row(1, title));

    // Typed while the title shows: the keys wait in the key buffer for the questions.
    run.type("\rblue\r");

    ASSERT_TRUE(run.wait_for_row(3, "Page background color will be:? ")) << to_string(run.screen());
    const console::TextScreen s = run.screen();
    EXPECT_EQ(s.row_text(1), first_question + std::string(80 - first_question.size(), ' '))
        << "an Enter during the title gives the empty name";
    EXPECT_EQ(s.row_text(2).substr(0, 51), "Page will be displayed in what color letters?? blue");
    EXPECT_EQ(s.row(), 3);
    EXPECT_EQ(s.column(), 33);
}

// The seconds of a timed wait the program is parked in, once it is.
std::optional<std::chrono::nanoseconds> parked_wait(TestClock& clock) {
    const auto parked = clock.wait_until_parked();
    if (!parked || !parked->deadline) return std::nullopt;
    return *parked->deadline - parked->since;
}

TEST(Questionnaire, TheTitleStaysASecondAndTheClosingLinesTwoAndThree) {
    TestClock clock(TestClock::Time::manual);
    TestRun run(clock);
    run.answer_boxes_with(BoxAnswer::yes);
    run.start(page_generator::run_questionnaire);

    // The title waits one second, and the questions follow when it has passed
    EXPECT_EQ(parked_wait(clock), std::chrono::nanoseconds(1s));
    EXPECT_TRUE(run.screen().row_text(1).starts_with(title));
    clock.advance(1s);
    ASSERT_TRUE(run.wait_for_row(1, first_question));
    run.type("\r\r\r\r\r\r\r");

    // The first closing line waits two seconds, the location line three
    ASSERT_TRUE(run.wait_for_row(1, "             Page processed"));
    EXPECT_EQ(parked_wait(clock), std::chrono::nanoseconds(2s));
    clock.advance(2s);
    ASSERT_TRUE(run.wait_for_row(2, "                    Page"));
    EXPECT_EQ(parked_wait(clock), std::chrono::nanoseconds(3s));
    EXPECT_EQ(run.screen().row_text(25), std::string(80, ' '));
    clock.advance(3s);
    ASSERT_TRUE(run.wait_for_row(25, "Press any key to continue"));
    run.type(" ");
    EXPECT_TRUE(run.wait_for_end());
}

TEST(Questionnaire, KeysDuringTheClosingWaitsDoNotAnswerThePrompt) {
    TestClock clock(TestClock::Time::manual);
    TestRun run(clock);
    run.answer_boxes_with(BoxAnswer::yes);
    run.start(page_generator::run_questionnaire);
    ASSERT_TRUE(clock.wait_until_parked());
    run.type("\r\r\r\r\r\r\r");  // Its first key ends the title's wait.
    ASSERT_TRUE(run.wait_for_row(1, "             Page processed"));

    ASSERT_TRUE(clock.wait_until_parked());
    run.type("x");  // Shortens the two-second wait.
    ASSERT_TRUE(run.wait_for_row(2, "                    Page"));
    ASSERT_TRUE(clock.wait_until_parked());
    run.type("y");  // Shortens the three-second wait.

    ASSERT_TRUE(run.wait_for_row(25, "Press any key to continue"));
    ASSERT_TRUE(clock.wait_until_parked());
    EXPECT_FALSE(run.ended()) << "the keys typed in the waits do not answer the prompt";
    run.press_keyless();
    ASSERT_TRUE(clock.wait_until_parked());
    EXPECT_FALSE(run.ended()) << "nor does Shift alone";
    run.type("q");
    EXPECT_TRUE(run.wait_for_end()) << to_string(run.screen());
}

TEST(Questionnaire, ACloseRequestDuringAQuestionEndsWithoutAPage) {
    TestClock clock(TestClock::Time::manual);
    TestRun run(clock);
    run.start(page_generator::run_questionnaire);
    ASSERT_TRUE(clock.wait_until_parked());
    run.type("Ada\r");  // Its first key ends the title's wait.
    ASSERT_TRUE(run.wait_for_row(2, "Page will be displayed"));

    run.close();

    EXPECT_TRUE(run.wait_for_end());
    EXPECT_TRUE(std::filesystem::is_empty(run.drive_c()));
}

}  // namespace

namespace {

TEST(Questionnaire, APastedLineGoesThroughTheLineRulesAndPressesNoEnter) {
    // Given the first question
    TestRun run;
    run.answer_boxes_with(BoxAnswer::yes);
    run.start(page_generator::run_questionnaire);
    ASSERT_TRUE(run.hurry_until([](const console::TextScreen& s) { return s.cursor_shown(); }));

    // When a copied name with a comma, a tab and a second line is pasted
    run.paste(console::pasted_windows_1252(U"Doe, Jane\tQ\nsecond line"));

    // Then the answer shows it as typed keys would (the comma refused, the tab to the next
    // multiple of eight), and the second question is not asked until Enter
    const std::string shown = first_question + "Doe Jane        Q";
    ASSERT_TRUE(run.wait_for_row(1, shown)) << to_string(run.screen());
    EXPECT_EQ(std::string(80, ' '), run.screen().row_text(2));
    run.type("\r");
    ASSERT_TRUE(run.wait_for_row(2, "Page will be displayed in what color letters?"));
    run.close();
    EXPECT_TRUE(run.wait_for_end());
}

}  // namespace
